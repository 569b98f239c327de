import { useRef, useState } from 'react';
import { DataNotice } from '../../shared/data/DataNotice';
import type { QuickLink } from '../../shared/data/records';
import { isStoredRecord, shownText } from '../../shared/data/storedFields';
import { useDataList } from '../../shared/data/useDataList';
import { openUrl } from '../../shared/desktop';
import { IconExternal, IconLink, IconPencil, IconPlus, IconTrash } from '../../shared/icons';
import { DashCard } from './DashCard';
import { normalizeLinkUrl } from './normalizeLinkUrl';

type EditRow = { key: string; id: string; label: string; url: string };

// The card rebuilds every link; one whose id is not text gets a new one.
const editRowOf = (id: unknown, label: unknown, url: unknown): EditRow => ({
  key: crypto.randomUUID(),
  id: typeof id === 'string' ? id : crypto.randomUUID(),
  label: shownText(label),
  url: shownText(url),
});

// The opener's allow-list decides; a refused address opens nothing and shows nothing.
function openLink(url: unknown) {
  if (typeof url === 'string') openUrl(url).catch(() => {});
}

// The Dashboard's row of buttons for often-used sites, kept in quicklinks.json.
export function QuickLinksCard() {
  const editingRef = useRef(false);
  const file = useDataList('quicklinks', editingRef);
  const [editing, setEditingState] = useState(false);
  const [rows, setRows] = useState<EditRow[]>([]);
  const links = file.items.filter(isStoredRecord);

  const setEditing = (on: boolean, nextRows: EditRow[]) => {
    editingRef.current = on;
    setEditingState(on);
    setRows(nextRows);
  };
  const edit = (key: string, field: 'label' | 'url', value: string) =>
    setRows((current) => current.map((row) => (row.key === key ? { ...row, [field]: value } : row)));

  const done = async () => {
    const next: QuickLink[] = rows
      .map((row) => ({ id: row.id, label: row.label.trim(), url: normalizeLinkUrl(row.url) }))
      .filter((link) => link.label !== '' && link.url !== '');
    if (await file.change(() => next)) setEditing(false, []);
  };

  const actions = editing ? (
    <>
      <button type="button" className="ql-head-btn" onClick={() => setEditing(false, [])}>
        Cancel
      </button>
      <button type="button" className="ql-head-btn" onClick={done}>
        Done
      </button>
    </>
  ) : (
    <button
      type="button"
      className="ql-head-btn"
      aria-label="Edit quick links"
      onClick={() => setEditing(true, links.map((link) => editRowOf(link.id, link.label, link.url)))}
    >
      <IconPencil size={11} />
    </button>
  );

  return (
    <DashCard icon={IconLink} title="Quick links" actions={actions}>
      {file.refused && <DataNotice name="quicklinks" />}
      {editing ? (
        <div className="ql-edit">
          {rows.length === 0 && <p className="chart-empty">No links yet — add one below.</p>}
          {rows.map((row) => (
            <div key={row.key} className="ql-edit-row">
              <input
                className="ql-edit-label"
                placeholder="Label"
                value={row.label}
                onChange={(e) => edit(row.key, 'label', e.target.value)}
              />
              <input
                className="ql-edit-url"
                placeholder="example.com/portal"
                value={row.url}
                onChange={(e) => edit(row.key, 'url', e.target.value)}
                onKeyDown={(e) => e.key === 'Enter' && done()}
              />
              <button
                type="button"
                className="icon-btn ql-remove"
                aria-label="Remove link"
                onClick={() => setRows((current) => current.filter((other) => other.key !== row.key))}
              >
                <IconTrash size={13} />
              </button>
            </div>
          ))}
          <button
            type="button"
            className="btn sm ql-add"
            onClick={() => setRows((current) => [...current, editRowOf(crypto.randomUUID(), '', '')])}
          >
            <IconPlus size={12} /> Add link
          </button>
        </div>
      ) : links.length === 0 ? (
        <p className="chart-empty">
          No quick links yet. Hit the pencil to add a shortcut to a portal, LMS, or any site you open a lot — or ask
          Claude in the terminal to add them.
        </p>
      ) : (
        <div className="ql-chips">
          {links.map((link, i) => (
            <button key={i} type="button" className="ql-chip" title={shownText(link.url)} onClick={() => openLink(link.url)}>
              <span className="ql-chip-label">{shownText(link.label)}</span>
              <IconExternal size={11} />
            </button>
          ))}
        </div>
      )}
    </DashCard>
  );
}
