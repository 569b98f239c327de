import type { Slide, SlideElement } from '../formats';
import { IconTrash } from '../../../shared/icons';
import { NumberField } from './NumberField';

type Props = {
  slide: Slide;
  selected: SlideElement | null;
  onBackground: (color: string) => void;
  onChange: (change: Partial<SlideElement>) => void;
  onRestack: (to: 'front' | 'back') => void;
  onDelete: () => void;
};

const ALIGNS = ['left', 'center', 'right'] as const;

export function SlideProps({ slide, selected, onBackground, onChange, onRestack, onDelete }: Props) {
  return (
    <div className="slide-props">
      <label className="graph-field">
        <span>Slide background</span>
        <input
          type="color"
          className="tb-color"
          value={slide.background}
          onChange={(event) => onBackground(event.target.value)}
        />
      </label>
      {selected ? (
        <ElementProps
          key={selected.id}
          element={selected}
          onChange={onChange}
          onRestack={onRestack}
          onDelete={onDelete}
        />
      ) : (
        <p className="modal-note">Select an element to edit it.</p>
      )}
    </div>
  );
}

function ElementProps({
  element,
  onChange,
  onRestack,
  onDelete,
}: {
  element: SlideElement;
  onChange: (change: Partial<SlideElement>) => void;
  onRestack: (to: 'front' | 'back') => void;
  onDelete: () => void;
}) {
  return (
    <>
      <div className="slide-xywh">
        {(['x', 'y', 'w', 'h'] as const).map((member) => (
          <label key={member} className="graph-field">
            <span>{member.toUpperCase()}</span>
            <NumberField value={element[member]} onChange={(value) => onChange({ [member]: value })} />
          </label>
        ))}
      </div>
      {element.type === 'text' && (
        <>
          <label className="graph-field">
            <span>Font size</span>
            <NumberField value={element.fontSize ?? 18} onChange={(fontSize) => onChange({ fontSize })} />
          </label>
          <label className="graph-field">
            <span>Text color</span>
            <input
              type="color"
              className="tb-color"
              value={element.color ?? '#131210'}
              onChange={(event) => onChange({ color: event.target.value })}
            />
          </label>
          <div className="graph-field">
            <span>Align</span>
            <div className="seg">
              {ALIGNS.map((align) => (
                <button
                  key={align}
                  type="button"
                  className={element.align === align ? 'on' : undefined}
                  onClick={() => onChange({ align })}
                >
                  {align}
                </button>
              ))}
            </div>
          </div>
        </>
      )}
      {element.type === 'shape' && (
        <>
          {element.shape !== 'line' && (
            <label className="graph-field">
              <span>Fill</span>
              <input
                type="color"
                className="tb-color"
                value={element.fill ?? '#c9def7'}
                onChange={(event) => onChange({ fill: event.target.value })}
              />
            </label>
          )}
          <label className="graph-field">
            <span>Stroke</span>
            <input
              type="color"
              className="tb-color"
              value={element.stroke ?? '#131210'}
              onChange={(event) => onChange({ stroke: event.target.value })}
            />
          </label>
        </>
      )}
      <div className="graph-row-tools">
        <button type="button" className="btn sm" onClick={() => onRestack('front')}>
          Bring front
        </button>
        <button type="button" className="btn sm" onClick={() => onRestack('back')}>
          Send back
        </button>
      </div>
      <button type="button" className="btn sm danger" onClick={onDelete}>
        <IconTrash size={11} /> Delete element
      </button>
    </>
  );
}
