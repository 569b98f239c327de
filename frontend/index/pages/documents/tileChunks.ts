// File tiles laid out in chunks of whole rows. Each chunk is a grid of its own with the same columns, so the
// chunks read as one grid; a chunk out of view is skipped as a whole by the browser (content-visibility), so
// a folder of thousands of files styles and lays out only the chunks near the view.

const TILE_MIN = 110;
const TILE_GAP = 10;
// The least distance from one tile's start to the next one's, across or down.
export const TILE_PITCH = TILE_MIN + TILE_GAP;
const CHUNK_ROWS = 10;

// Sets on the container as many columns of at least TILE_MIN pixels, TILE_GAP apart, as its width holds, and
// the square tiles' size; the chunks size their placeholders from them. Answers the number of columns.
export function sizeTileChunks(container: HTMLElement): number {
  const width = container.getBoundingClientRect().width;
  const columns = Math.max(1, Math.floor((width + TILE_GAP) / TILE_PITCH));
  container.style.setProperty('--tile-columns', String(columns));
  container.style.setProperty('--tile-size', `${Math.max(0, (width - (columns - 1) * TILE_GAP) / columns)}px`);
  return columns;
}

// Puts the tiles, in order, into chunks of CHUNK_ROWS full rows of the given columns. Tiles already shown are
// moved, not rebuilt; a tile that had the focus keeps it.
export function layTileChunks(container: HTMLElement, tiles: readonly HTMLElement[], columns: number): void {
  const focused = document.activeElement;
  const perChunk = columns * CHUNK_ROWS;
  const chunks = document.createDocumentFragment();
  for (let first = 0; first < tiles.length; first += perChunk) {
    const chunk = document.createElement('div');
    chunk.className = 'doc-grid-chunk';
    const inChunk = tiles.slice(first, first + perChunk);
    chunk.style.setProperty('--chunk-rows', String(Math.ceil(inChunk.length / columns)));
    chunk.append(...inChunk);
    chunks.append(chunk);
  }
  container.replaceChildren(chunks);
  if (focused instanceof HTMLElement && focused !== document.activeElement && container.contains(focused)) {
    focused.focus({ preventScroll: true });
  }
}
