import { IconPlus, IconTrash } from '../../../shared/icons';

// The table's width: its longest row, at least 2 cells.
export const tableWidth = (rows: string[][]) => Math.max(2, ...rows.map((row) => row.length));

// Padded to `width` cells with empty texts.
const padded = (row: string[], width: number) => [...row, ...Array<string>(Math.max(0, width - row.length)).fill('')];

export const tableSteps = {
  setCell: (rows: string[][], r: number, c: number, text: string) => {
    const row = padded(rows[r], tableWidth(rows));
    row[c] = text;
    return rows.map((other, i) => (i === r ? row : other));
  },
  addRow: (rows: string[][]) => [...rows, Array<string>(tableWidth(rows)).fill('')],
  addColumn: (rows: string[][]) => rows.map((row) => [...row, '']),
  removeRow: (rows: string[][]) => (rows.length > 2 ? rows.slice(0, -1) : rows),
  removeColumn: (rows: string[][]) => (tableWidth(rows) > 2 ? rows.map((row) => row.slice(0, -1)) : rows),
};

export function TableEditor({ rows, onChange }: { rows: string[][]; onChange: (rows: string[][]) => void }) {
  const width = tableWidth(rows);
  return (
    <>
      <div className="graph-grid-scroll">
        <table className="graph-grid">
          <tbody>
            {rows.map((row, r) => (
              <tr key={r}>
                {Array.from({ length: width }, (_, c) => (
                  <td key={c}>
                    <input
                      value={row[c] ?? ''}
                      placeholder={r === 0 ? (c === 0 ? 'label' : `series ${c}`) : undefined}
                      onChange={(event) => onChange(tableSteps.setCell(rows, r, c, event.target.value))}
                    />
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <div className="graph-row-tools">
        <button type="button" className="btn sm" onClick={() => onChange(tableSteps.addRow(rows))}>
          <IconPlus size={11} /> Row
        </button>
        <button type="button" className="btn sm" onClick={() => onChange(tableSteps.addColumn(rows))}>
          <IconPlus size={11} /> Column
        </button>
        <button type="button" className="btn sm" onClick={() => onChange(tableSteps.removeRow(rows))}>
          <IconTrash size={11} /> Row
        </button>
        <button type="button" className="btn sm" onClick={() => onChange(tableSteps.removeColumn(rows))}>
          <IconTrash size={11} /> Column
        </button>
      </div>
    </>
  );
}
