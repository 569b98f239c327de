import type { CSSProperties, ReactNode } from 'react';
import { IconTrash } from './icons';

type RecordDialogProps = {
  badge: string;
  badgeStyle?: CSSProperties;
  onClose: () => void;
  onDelete: () => void;
  onSave: () => void;
  children: ReactNode;
};

// The edit dialog of the Calendar and To-Do tabs: a modal card with a badge, the record's fields, and
// Delete / Cancel / Save. "✕", Cancel and a click on the backdrop close it without saving.
export function RecordDialog({ badge, badgeStyle, onClose, onDelete, onSave, children }: RecordDialogProps) {
  return (
    <div className="modal-overlay" onClick={onClose}>
      <div className="modal-card" role="dialog" aria-modal="true" aria-label={badge} onClick={(e) => e.stopPropagation()}>
        <div className="modal-header">
          <span className="viewer-badge" style={badgeStyle}>
            {badge}
          </span>
          <button type="button" className="modal-close" aria-label="Close" onClick={onClose}>
            ✕
          </button>
        </div>
        <div className="modal-body">{children}</div>
        <div className="modal-footer">
          <button type="button" className="btn danger record-dialog-delete" onClick={onDelete}>
            <IconTrash size={13} /> Delete
          </button>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn primary" onClick={onSave}>
            Save
          </button>
        </div>
      </div>
    </div>
  );
}
