// Reading a table from a CSV or TSV file chosen with the picker.

// The chosen path relative to the workspace when it lies inside it; any other path stays absolute, and
// reading it is refused by the back end ("path escapes workspace").
export function workspaceRelative(chosen: string, workspaceDir: string): string {
  const path = chosen.replaceAll('\\', '/');
  const root = workspaceDir.replaceAll('\\', '/').replace(/\/+$/, '');
  if (root !== '' && path.startsWith(`${root}/`)) return path.slice(root.length + 1).replace(/^\/+/, '');
  return path;
}

// The most a table read from a file may fill; the editor's table draws a field per cell.
export const TABLE_MAX_ROWS = 1000;
export const TABLE_MAX_COLUMNS = 50;

// Lines at "\n" or "\r\n" without the blank ones, cells at every separator (quotes mean nothing), trimmed;
// at most TABLE_MAX_ROWS rows of TABLE_MAX_COLUMNS cells, `cut` when the text held more.
export function splitTable(text: string, separator: string): { rows: string[][]; cut: boolean } {
  const rows: string[][] = [];
  let cut = false;
  for (const line of text.split(/\r?\n/)) {
    if (line.trim() === '') continue;
    if (rows.length === TABLE_MAX_ROWS) {
      cut = true;
      break;
    }
    const cells = line.split(separator, TABLE_MAX_COLUMNS + 1);
    if (cells.length > TABLE_MAX_COLUMNS) {
      cut = true;
      cells.length = TABLE_MAX_COLUMNS;
    }
    rows.push(cells.map((cell) => cell.trim()));
  }
  return { rows, cut };
}

export const separatorFor = (path: string) => (path.endsWith('.tsv') ? '\t' : ',');
