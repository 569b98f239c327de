// Reading Word documents and workbooks for the viewer; each reader loads at its first file, not with the page.
import { backendApi, type FileEntry } from '../../../shared/backendApi';
import { sanitizeHtml } from './safeHtml';

export type Sheet = { name: string; html: string };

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
  const { read, utils } = await import('@e965/xlsx');
  const workbook = read(bytes, { type: 'array' });
  return workbook.SheetNames.map((name) => ({ name, html: sanitizeHtml(utils.sheet_to_html(workbook.Sheets[name])) }));
}
