// A workspace file's text for the assistant's context, by its extension.
import { backendApi, type FileEntry } from '../../shared/backendApi';
import type { DataName } from '../../shared/data/records';
import { TEXT_EXTENSIONS } from './classFiles';
import { docxText, sheetText } from './officeText';
import { pdfText } from './pdfText';

// The back-end reads the context uses; tests hand in their own.
export type ContextReads = {
  readTextFile: (relPath: string) => Promise<string>;
  readFileBase64: (relPath: string) => Promise<string>;
  readData: <T>(name: DataName) => Promise<T>;
};

export const backendReads: ContextReads = backendApi;

function decodeBase64(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The editor's document file is JSON; markup runs become blanks and white space collapses.
const documentText = (text: string) => text.replace(/<[^>]+>/g, ' ').replace(/\s+/g, ' ');

export async function extractText(file: FileEntry, reads: ContextReads = backendReads): Promise<string> {
  const ext = file.ext.toLowerCase();
  if (TEXT_EXTENSIONS.has(ext)) return reads.readTextFile(file.rel_path);
  if (ext === 'qvdoc') return documentText(await reads.readTextFile(file.rel_path));
  if (ext !== 'docx' && ext !== 'xlsx' && ext !== 'xls' && ext !== 'pdf') return '';
  const bytes = decodeBase64(await reads.readFileBase64(file.rel_path));
  if (ext === 'docx') return docxText(bytes);
  if (ext === 'pdf') return pdfText(bytes);
  return sheetText(bytes, ext);
}
