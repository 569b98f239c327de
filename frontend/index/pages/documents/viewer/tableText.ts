// A CSV or TSV text as rows of cells, read as RFC 4180 has it: quoted fields, doubled quotes and line
// breaks inside quotes; a line ends at a line feed, with or without a carriage return before it; empty
// lines are dropped.
import Papa from 'papaparse';

export function splitTable(text: string, separator: ',' | '\t'): string[][] {
  return Papa.parse<string[]>(text.replace(/\r\n/g, '\n'), { delimiter: separator, newline: '\n', skipEmptyLines: true })
    .data;
}

export const separatorFor = (ext: string): ',' | '\t' => (ext === 'tsv' ? '\t' : ',');
