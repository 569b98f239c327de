import type { CountRow } from './dashboardFigures';

// Labelled bars filled to each row's share of the largest count.
export function BarRows({ rows, colorOf }: { rows: CountRow[]; colorOf: (label: string) => string }) {
  return (
    <div className="bar-chart">
      {rows.map((row) => (
        <div key={row.label} className="bar-row">
          <span className="bar-row-label" title={row.label}>
            {row.label}
          </span>
          <span className="bar-row-track">
            <span className="bar-row-fill" style={{ width: `${row.percent}%`, backgroundColor: colorOf(row.label) }} />
          </span>
          <span className="bar-row-value">{row.count}</span>
        </div>
      ))}
    </div>
  );
}
