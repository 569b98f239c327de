import { useEffect, useState } from 'react';
import { IconDownload } from '../../../shared/icons';

export type ExportChoice = 'docx' | 'html' | 'print';

const ENTRIES: Array<[ExportChoice, string]> = [
  ['docx', 'Word (.docx)'],
  ['html', 'Web page (.html)'],
  ['print', 'Print / PDF…'],
];

// Opens with its button; any other click in the window closes it, and so does a choice.
export function DocExportMenu({ onChoose }: { onChoose: (choice: ExportChoice) => void }) {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    if (!open) return;
    const close = () => setOpen(false);
    window.addEventListener('click', close);
    return () => window.removeEventListener('click', close);
  }, [open]);
  return (
    <div className="editor-menu-wrap">
      <button
        type="button"
        className="btn ghost"
        onClick={(event) => {
          event.stopPropagation();
          setOpen((was) => !was);
        }}
      >
        <IconDownload size={13} /> Export
      </button>
      {open && (
        <div className="editor-menu" role="menu">
          {ENTRIES.map(([choice, label]) => (
            <button
              key={choice}
              type="button"
              role="menuitem"
              onClick={() => {
                setOpen(false);
                onChoose(choice);
              }}
            >
              {label}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
