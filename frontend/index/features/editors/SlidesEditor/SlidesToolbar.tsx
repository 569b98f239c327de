import { IconCircle, IconImage, IconLine, IconSquare, IconText, IconTrash } from '../../../shared/icons';
import type { ElementKind } from './deck';

type Props = {
  onAdd: (kind: ElementKind) => void;
  onImage: () => void;
  onDelete: () => void;
  canDelete: boolean;
};

export function SlidesToolbar({ onAdd, onImage, onDelete, canDelete }: Props) {
  return (
    <div className="editor-toolbar">
      <button type="button" className="tb-btn" title="Text box" onClick={() => onAdd('text')}>
        <IconText size={15} /> Text
      </button>
      <button type="button" className="tb-btn" title="Image" onClick={onImage}>
        <IconImage size={15} /> Image
      </button>
      <button type="button" className="tb-btn" title="Rectangle" aria-label="Rectangle" onClick={() => onAdd('rect')}>
        <IconSquare size={15} />
      </button>
      <button type="button" className="tb-btn" title="Ellipse" aria-label="Ellipse" onClick={() => onAdd('ellipse')}>
        <IconCircle size={15} />
      </button>
      <button type="button" className="tb-btn" title="Line" aria-label="Line" onClick={() => onAdd('line')}>
        <IconLine size={15} />
      </button>
      <span className="tb-sep" />
      <button
        type="button"
        className="tb-btn"
        title="Delete element"
        aria-label="Delete element"
        disabled={!canDelete}
        onClick={onDelete}
      >
        <IconTrash size={14} />
      </button>
    </div>
  );
}
