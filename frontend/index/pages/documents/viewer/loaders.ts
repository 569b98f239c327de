// Reading Word documents and workbooks for the viewer; each reader loads at its first file, not with the page.
import type { WorkSheet } from '@e965/xlsx';
import { backendApi, type FileEntry } from '../../../shared/backendApi';
import { sanitizeHtml } from '../../../shared/renderedHtml';

export type Sheet = { name: string; html: string; note: string | null };

// A sheet may claim any range; only the cells holding data are shown, up to this many rows and columns.
export const SHEET_MAX_ROWS = 2000;
export const SHEET_MAX_COLUMNS = 100;
type SheetUtils = (typeof import('@e965/xlsx'))['utils'];

// Converting a larger file could exhaust the web process and lose unsaved work in other views.
export const CONVERT_LIMIT_BYTES = 50 * 1024 * 1024;

export function base64ToBytes(b64: string): Uint8Array {
  const binary = atob(b64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

async function readConvertible(node: FileEntry): Promise<Uint8Array> {
  if (node.size > CONVERT_LIMIT_BYTES) {
    throw new Error(`file too large to preview (${Math.floor(node.size / (1024 * 1024))} MB)`);
  }
  return base64ToBytes(await backendApi.readFileBase64(node.rel_path));
}

export async function loadDocxHtml(node: FileEntry): Promise<string> {
  const bytes = await readConvertible(node);
  const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
  const { default: mammoth } = await import('mammoth');
  const result = await mammoth.convertToHtml({ arrayBuffer: buffer });
  return sanitizeHtml(result.value);
}

// The range of the cells that hold data, cut to the maximum, and a note when something is left out.
export function shownRange(sheet: WorkSheet, utils: SheetUtils): { ref: string | null; note: string | null } {
  let rows = 0;
  let columns = 0;
  for (const key of Object.keys(sheet)) {
    if (key.startsWith('!')) continue;
    const { r, c } = utils.decode_cell(key);
    rows = Math.max(rows, r + 1);
    columns = Math.max(columns, c + 1);
  }
  if (rows === 0) return { ref: null, note: null };
  const cut = rows > SHEET_MAX_ROWS || columns > SHEET_MAX_COLUMNS;
  const ref = utils.encode_range({ s: { r: 0, c: 0 }, e: { r: Math.min(rows, SHEET_MAX_ROWS) - 1, c: Math.min(columns, SHEET_MAX_COLUMNS) - 1 } });
  const note = cut
    ? `Only the first ${SHEET_MAX_ROWS.toLocaleString('en-US')} rows and ${SHEET_MAX_COLUMNS} columns are shown; the rest of this sheet is not.`
    : null;
  return { ref, note };
}

export async function loadSheets(node: FileEntry): Promise<Sheet[]> {
  const bytes = await readConvertible(node);
  const { read, utils } = await import('@e965/xlsx');
  // Reading stops one row past the maximum, so a cut is known without reading the rest.
  const workbook = read(bytes, { type: 'array', sheetRows: SHEET_MAX_ROWS + 1 });
  return workbook.SheetNames.map((name) => {
    const sheet = workbook.Sheets[name];
    const { ref, note } = shownRange(sheet, utils);
    if (ref === null) return { name, html: '', note };
    return { name, html: sanitizeHtml(utils.sheet_to_html({ ...sheet, '!ref': ref })), note };
  });
}
