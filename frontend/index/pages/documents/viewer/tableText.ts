// A CSV or TSV text as rows of cells: one row per non-empty line, cells at every separator, no quoting rules.
export function splitTable(text: string, separator: ',' | '\t'): string[][] {
  return text
    .split(/\r?\n/)
    .filter((line) => line !== '')
    .map((line) => line.split(separator));
}

export const separatorFor = (ext: string): ',' | '\t' => (ext === 'tsv' ? '\t' : ',');
