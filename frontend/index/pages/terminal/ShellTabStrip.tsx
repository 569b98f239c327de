import { IconPlus, IconTrash } from '../../shared/icons';
import { MAX_SHELLS, shellLabel, type ShellTabs } from './shellTabs';

export type ShellTabStripProps = {
  tabs: ShellTabs;
  onSelect: (key: number) => void;
  onClose: (key: number) => void;
  onAdd: () => void;
};

export function ShellTabStrip({ tabs, onSelect, onClose, onAdd }: ShellTabStripProps) {
  const closable = tabs.keys.length > 1;
  return (
    <div className="term-tabs" role="tablist">
      {tabs.keys.map((key, position) => (
        <div key={key} className={key === tabs.active ? 'term-tab active' : 'term-tab'}>
          <button
            type="button"
            className="term-tab-label"
            role="tab"
            aria-selected={key === tabs.active}
            onClick={() => onSelect(key)}
          >
            {shellLabel(position)}
          </button>
          {closable && (
            <button
              type="button"
              className="term-tab-close"
              aria-label={`Close shell ${position + 1}`}
              onClick={() => onClose(key)}
            >
              <IconTrash size={11} />
            </button>
          )}
        </div>
      ))}
      {tabs.keys.length < MAX_SHELLS && (
        <button type="button" className="term-tab-add" aria-label="New shell" onClick={onAdd}>
          <IconPlus size={13} />
        </button>
      )}
    </div>
  );
}
