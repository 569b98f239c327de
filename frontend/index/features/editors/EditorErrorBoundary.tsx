import type { ReactNode } from 'react';
import { FaultBoundary } from '../../shared/FaultBoundary';
import { IconChevronRight } from '../../shared/icons';

type Props = { onBack: () => void; children: ReactNode };

// A fault while loading or drawing an editor shows its text and Back instead of an empty panel.
export function EditorErrorBoundary({ onBack, children }: Props) {
  return (
    <FaultBoundary
      what="The editor"
      fallback={(fault) => (
        <div className="editor-fault" role="alert">
          <button type="button" className="viewer-back" aria-label="Back" onClick={onBack}>
            <IconChevronRight size={15} style={{ transform: 'rotate(180deg)' }} />
          </button>
          <p>The editor failed: {fault}</p>
        </div>
      )}
    >
      {children}
    </FaultBoundary>
  );
}
