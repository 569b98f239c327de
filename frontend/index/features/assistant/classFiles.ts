// Which files of a class folder the assistant reads, and in which order.
import type { FileEntry } from '../../shared/backendApi';

export const TEXT_EXTENSIONS: ReadonlySet<string> = new Set(
  'txt md markdown csv tsv json log py js ts tsx jsx java c h cpp hpp cs go rs rb php sql html xml yml yaml'.split(' '),
);
export const READABLE_EXTENSIONS: ReadonlySet<string> = new Set([...TEXT_EXTENSIONS, 'docx', 'xlsx', 'xls', 'pdf', 'qvdoc']);

export const isReadable = (file: FileEntry) => READABLE_EXTENSIONS.has(file.ext.toLowerCase());

// Every file below the folder, depth first in tree order.
export function classFiles(folder: FileEntry): FileEntry[] {
  const files: FileEntry[] = [];
  const walk = (entries: FileEntry[] | null) => {
    for (const entry of entries ?? []) {
      if (entry.is_dir) walk(entry.children);
      else files.push(entry);
    }
  };
  walk(folder.children);
  return files;
}

const SYLLABUS_LIKE = /syllabus|schedule|outline|assignment|homework|hw|exam/i;
export const isSyllabusLike = (file: FileEntry) => SYLLABUS_LIKE.test(file.name);

// Syllabus-like files first, then the newest; equal files keep their tree order.
export function readingOrder(files: FileEntry[]): FileEntry[] {
  const rank = (file: FileEntry) => (isSyllabusLike(file) ? 0 : 1);
  return [...files].sort((a, b) => rank(a) - rank(b) || (b.modified ?? 0) - (a.modified ?? 0));
}

const letters = (text: string | undefined) => (text ?? '').toLowerCase().replace(/[^a-z0-9]/g, '');

// Whether a record's course belongs to the class: one stripped name holds the other.
export function courseMatches(course: string | undefined, className: string): boolean {
  const a = letters(course);
  const b = letters(className);
  return a.length > 1 && b.length > 1 && (a.includes(b) || b.includes(a));
}
