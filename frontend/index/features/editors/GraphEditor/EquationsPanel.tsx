import { Fragment } from 'react';
import { CHART_PALETTE, type GraphFile } from '../formats';
import { IconPlus, IconTrash } from '../../../shared/icons';
import { NumberField } from './NumberField';

type MathPart = GraphFile['math'];
const WINDOW_KEYS = ['xmin', 'xmax', 'ymin', 'ymax'] as const;

export function EquationsPanel({
  math,
  colors,
  notes,
  onChange,
}: {
  math: MathPart;
  colors: string[];
  notes: (string | null)[];
  onChange: (change: (math: MathPart) => void) => void;
}) {
  // An expression without a colour is drawn, and shown here, in the series colour of its place.
  const shownColor = (color: string, i: number) => (color === '' ? colors[i % colors.length] : color);
  return (
    <>
      <div className="graph-field">
        <label>Equations (use x)</label>
        {math.exprs.map((expr, i) => (
          <Fragment key={i}>
            <div className="expr-row">
              <b style={{ color: shownColor(expr.color, i) }}>y=</b>
              <input
                aria-label={`Equation ${i + 1}`}
                value={expr.text}
                onChange={(event) => {
                  const text = event.target.value;
                  onChange((m) => void (m.exprs[i].text = text));
                }}
              />
              <input
                type="color"
                className="tb-color"
                aria-label={`Colour of equation ${i + 1}`}
                value={shownColor(expr.color, i)}
                onChange={(event) => {
                  const color = event.target.value;
                  onChange((m) => void (m.exprs[i].color = color));
                }}
              />
              <button
                type="button"
                className="tb-btn"
                aria-label={`Remove equation ${i + 1}`}
                onClick={() => onChange((m) => void m.exprs.splice(i, 1))}
              >
                <IconTrash size={13} />
              </button>
            </div>
            {notes[i] && <p className="expr-note">{notes[i]}</p>}
          </Fragment>
        ))}
        <button
          type="button"
          className="btn sm"
          onClick={() =>
            onChange((m) => void m.exprs.push({ text: 'x', color: CHART_PALETTE[m.exprs.length % CHART_PALETTE.length] }))
          }
        >
          <IconPlus size={11} /> Equation
        </button>
      </div>
      <div className="graph-field">
        <label>Window</label>
        {WINDOW_KEYS.map((key) => (
          <div className="expr-row" key={key}>
            <span className="graph-window-label">{key}</span>
            <NumberField
              aria-label={key}
              value={math.window[key]}
              emptyValue={0}
              onChange={(value) => onChange((m) => void (m.window[key] = value))}
            />
          </div>
        ))}
      </div>
    </>
  );
}
