import type { GraphFile } from '../formats';
import { CHART_TYPES, seriesColors } from './buildChart';
import { EquationsPanel } from './EquationsPanel';
import { TableEditor } from './TableEditor';

export type GraphChange = (change: (graph: GraphFile) => void) => void;

type GraphSideProps = {
  graph: GraphFile;
  update: GraphChange;
  onLoadCsv: () => void;
  // Why each equation draws nothing, where it says.
  notes: (string | null)[];
};

// The settings beside the chart: title, axis labels, legend, then the table or the equations.
export function GraphSide({ graph, update, onLoadCsv, notes }: GraphSideProps) {
  const text = (key: 'title' | 'xLabel' | 'yLabel', label: string) => (
    <label className="graph-field">
      <span>{label}</span>
      <input
        value={graph.style[key]}
        onChange={(event) => {
          const value = event.target.value;
          update((g) => void (g.style[key] = value));
        }}
      />
    </label>
  );
  return (
    <div className="graph-side">
      {text('title', 'Title')}
      <div className="graph-field-row">
        {text('xLabel', 'X label')}
        {text('yLabel', 'Y label')}
      </div>
      <label className="cal-form-check">
        <input
          type="checkbox"
          checked={graph.style.legend}
          onChange={(event) => {
            const checked = event.target.checked;
            update((g) => void (g.style.legend = checked));
          }}
        />
        Show legend
      </label>
      {graph.mode === 'math' ? (
        <EquationsPanel
          math={graph.math}
          colors={seriesColors(graph)}
          notes={notes}
          onChange={(change) => update((g) => change(g.math))}
        />
      ) : (
        <>
          <label className="graph-field">
            <span>Chart type</span>
            <select
              className="tb-select"
              value={graph.data.type}
              onChange={(event) => {
                const type = event.target.value as GraphFile['data']['type'];
                update((g) => void (g.data.type = type));
              }}
            >
              {CHART_TYPES.map((type) => (
                <option key={type} value={type}>
                  {type}
                </option>
              ))}
            </select>
          </label>
          <div className="graph-field">
            <label>Data</label>
            <TableEditor rows={graph.data.rows} onChange={(rows) => update((g) => void (g.data.rows = rows))} />
            <button type="button" className="btn sm" onClick={onLoadCsv}>
              Load from CSV…
            </button>
          </div>
        </>
      )}
    </div>
  );
}
