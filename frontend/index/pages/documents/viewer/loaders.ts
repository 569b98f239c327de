// Reading Word documents and workbooks for the viewer; each reader loads at its first file, not with the page.
import { backendApi, type FileEntry } from '../../../shared/backendApi';
import { sanitizeHtml } from '../../../shared/renderedHtml';

export type Sheet = { name: string; html: string; note: string | null };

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

export async function loadSheets(node: FileEntry): Promise<Sheet[]> {
  const bytes = await readConvertible(node);
  const [{ read, utils }, { shownRange, SHEET_MAX_ROWS }] = await Promise.all([import('@e965/xlsx'), import('./sheetRange')]);
  // Reading stops one row past the maximum, so a cut is known without reading the rest.
  const workbook = read(bytes, { type: 'array', sheetRows: SHEET_MAX_ROWS + 1 });
  return workbook.SheetNames.map((name) => {
    const sheet = workbook.Sheets[name];
    const { ref, note } = shownRange(sheet);
    if (ref === null) return { name, html: '', note };
    return { name, html: sanitizeHtml(utils.sheet_to_html({ ...sheet, '!ref': ref })), note };
  });
}
