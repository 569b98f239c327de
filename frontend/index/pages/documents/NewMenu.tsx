// The "New" button's menu: the three editor files, a Markdown file, a folder, a text file, an import.
import type { ComponentType } from 'react';
import { IconDocText, IconFile, IconFolder, IconLineChart, IconMonitor, IconUpload, type IconProps } from '../../shared/icons';

export type NewItem = 'document' | 'slideshow' | 'graph' | 'markdown' | 'folder' | 'textfile' | 'import';

const ITEMS: Array<{ id: NewItem; label: string; icon: ComponentType<IconProps> }> = [
  { id: 'document', label: 'Document', icon: IconDocText },
  { id: 'slideshow', label: 'Slideshow', icon: IconMonitor },
  { id: 'graph', label: 'Graph', icon: IconLineChart },
  { id: 'markdown', label: 'Markdown file', icon: IconFile },
  { id: 'folder', label: 'New folder', icon: IconFolder },
  { id: 'textfile', label: 'Text file…', icon: IconFile },
  { id: 'import', label: 'Import files…', icon: IconUpload },
];

export function NewMenu({ onChoose }: { onChoose: (item: NewItem) => void }) {
  return (
    <div className="newmenu" role="menu" onClick={(event) => event.stopPropagation()}>
      {ITEMS.map(({ id, label, icon: ItemIcon }) => (
        <button key={id} role="menuitem" onClick={() => onChoose(id)}>
          <ItemIcon size={14} /> {label}
        </button>
      ))}
    </div>
  );
}
