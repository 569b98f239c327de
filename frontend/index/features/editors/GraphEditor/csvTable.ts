// Reading a table from a CSV or TSV file chosen with the picker.

// The chosen path relative to the workspace when it lies inside it; any other path stays absolute, and
// reading it is refused by the back end ("path escapes workspace").
export function workspaceRelative(chosen: string, workspaceDir: string): string {
  const path = chosen.replaceAll('\\', '/');
  const root = workspaceDir.replaceAll('\\', '/').replace(/\/+$/, '');
  if (root !== '' && path.startsWith(`${root}/`)) return path.slice(root.length + 1).replace(/^\/+/, '');
  return path;
}

// Lines at "\n" or "\r\n" without the blank ones, cells at every separator (quotes mean nothing), trimmed.
export function splitTable(text: string, separator: string): string[][] {
  return text
    .split(/\r?\n/)
    .filter((line) => line.trim() !== '')
    .map((line) => line.split(separator).map((cell) => cell.trim()));
}

export const separatorFor = (path: string) => (path.endsWith('.tsv') ? '\t' : ',');
