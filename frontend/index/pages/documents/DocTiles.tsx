// The folder and file tiles of the folder shown.
import { memo, useEffect, useLayoutEffect, useMemo, useRef, type CSSProperties, type MouseEvent } from 'react';
import type { FileEntry } from '../../shared/backendApi';
import { fileTypeMeta, folderIconFor, type TypeIcon } from '../../shared/fileTypes';
import { childCountLine } from './counts';
import { layTileChunks, sizeTileChunks, TILE_PITCH } from './tileChunks';

type TileHandlers = {
  onOpen: (entry: FileEntry) => void;
  onMenu: (entry: FileEntry, event: MouseEvent) => void;
};

// Tiles pop in one after another, counting at most 14 places. Tiles past the most a large screen shows at once
// appear without it: thousands of running animations would each take a compositor layer.
const POP_IN_LIMIT = 600;
const popIn = (index: number, step: number, limit = POP_IN_LIMIT): { className: string; style?: CSSProperties } =>
  index < limit
    ? { className: '', style: { animationDelay: `${Math.min(index, 14) * step}s` } }
    : { className: ' doc-tile-still' };

export const FolderTile = memo(function FolderTile({
  folder,
  index,
  emoji,
  onOpen,
  onMenu,
}: TileHandlers & { folder: FileEntry; index: number; emoji: string | null }) {
  const fallback = folderIconFor(folder.name);
  const FolderIcon = fallback.icon;
  const pop = popIn(index, 0.03);
  return (
    <button
      className={`doc-tile doc-tile-big${pop.className}`}
      style={pop.style}
      onClick={() => onOpen(folder)}
      onContextMenu={(event) => onMenu(folder, event)}
    >
      <span className="doc-tile-icon">
        {emoji !== null ? (
          <span className="folder-emoji" style={{ color: 'var(--accent)' }}>
            {emoji}
          </span>
        ) : (
          <FolderIcon size={44} style={{ color: fallback.color }} />
        )}
      </span>
      <span className="doc-tile-name" title={folder.name}>
        {folder.name}
      </span>
      <span className="doc-tile-sub">{childCountLine(folder)}</span>
    </button>
  );
});

type Kind = { ext: string; icon: TypeIcon; color: string };

// The file kinds in the order first met, one per extension.
function kindsOf(files: readonly FileEntry[]): Kind[] {
  const byExt = new Map<string, Kind>();
  for (const { ext } of files) {
    if (byExt.has(ext)) continue;
    const meta = fileTypeMeta(ext);
    byExt.set(ext, { ext, icon: meta.icon, color: meta.color });
  }
  return [...byExt.values()];
}

const FILE_POP_STEP = 0.025;

// One tile of the kind whose icon is given: a button, the icon's box and the name.
function tileTemplate(icon: Node): HTMLButtonElement {
  const tile = document.createElement('button');
  const box = document.createElement('span');
  box.className = 'doc-tile-icon';
  box.append(icon.cloneNode(true));
  const name = document.createElement('span');
  name.className = 'doc-tile-name';
  tile.append(box, name);
  return tile;
}

// At most as many file tiles as the window can show at once (tiles of 110 px and more, 10 px apart): the rest
// have finished popping in before they could be scrolled into view.
const fileTilesOnScreen = () =>
  (Math.floor(window.innerWidth / TILE_PITCH) + 1) * (Math.ceil(window.innerHeight / TILE_PITCH) + 1);

// One tile per file, cloned from its kind's template, and the file each tile stands for.
function fileTiles(files: readonly FileEntry[], templates: ReadonlyMap<string, HTMLButtonElement>) {
  const tiles: HTMLButtonElement[] = [];
  const fileOf = new WeakMap<Element, FileEntry>();
  const popping = Math.min(POP_IN_LIMIT, fileTilesOnScreen());
  files.forEach((file, index) => {
    const tile = templates.get(file.ext)!.cloneNode(true) as HTMLButtonElement;
    const pop = popIn(index, FILE_POP_STEP, popping);
    tile.className = `doc-tile doc-tile-small${pop.className}`;
    if (pop.style) tile.style.animationDelay = String(pop.style.animationDelay);
    const name = tile.lastChild as HTMLElement;
    name.textContent = file.name;
    // A name cut short by the tile's width is read whole in the tooltip.
    name.title = file.name;
    tiles.push(tile);
    fileOf.set(tile, file);
  });
  return { tiles, fileOf };
}

// The file tiles of the folder shown. Thousands of tiles are cloned from one tile per kind (its icon drawn once,
// hidden, by React) rather than built as React elements, laid out in chunks of rows (tileChunks.ts), and the
// grid takes the clicks and context menus for all of them. Memoised with stable handlers, so a menu, prompt or
// toast over a large folder builds no tile again.
export const FileGrid = memo(function FileGrid({ files, onOpen, onMenu }: TileHandlers & { files: readonly FileEntry[] }) {
  const icons = useRef<HTMLDivElement>(null);
  const grid = useRef<HTMLDivElement>(null);
  const shown = useRef<{ tiles: HTMLButtonElement[]; fileOf: WeakMap<Element, FileEntry>; columns: number }>(null);
  const kinds = useMemo(() => kindsOf(files), [files]);
  useLayoutEffect(() => {
    const container = grid.current!;
    const drawn = icons.current!.children;
    const templates = new Map(kinds.map((kind, i) => [kind.ext, tileTemplate(drawn[i])]));
    const columns = sizeTileChunks(container);
    shown.current = { ...fileTiles(files, templates), columns };
    layTileChunks(container, shown.current.tiles, columns);
  }, [files, kinds]);
  // A new width may hold another number of columns: the chunks are made again of whole rows.
  useEffect(() => {
    const container = grid.current!;
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => {
      const now = shown.current;
      if (!now) return;
      const columns = sizeTileChunks(container);
      if (columns === now.columns) return;
      now.columns = columns;
      layTileChunks(container, now.tiles, columns);
    });
    observer.observe(container);
    return () => observer.disconnect();
  }, []);
  const fileAt = (event: MouseEvent<HTMLElement>) => {
    const tile = (event.target as Element).closest('.doc-tile');
    return tile ? shown.current?.fileOf.get(tile) : undefined;
  };
  return (
    <>
      <div ref={icons} hidden>
        {kinds.map(({ ext, icon: TypeIcon, color }) => (
          <TypeIcon key={ext} size={26} style={{ color }} />
        ))}
      </div>
      <div
        ref={grid}
        className="doc-grid-small"
        onClick={(event) => {
          const file = fileAt(event);
          if (file) onOpen(file);
        }}
        onContextMenu={(event) => {
          const file = fileAt(event);
          if (file) onMenu(file, event);
        }}
      />
    </>
  );
});
