import { describe, expect, it } from 'vitest';
import {
  COURSE_ICONS,
  fileTypeMeta,
  folderIconFor,
  HIGHLIGHT_LANGS,
  TEXT_EXTS,
} from './fileTypes';
import {
  IconArchive,
  IconCode,
  IconCodeSlashes,
  IconCube,
  IconFile,
  IconFlask,
  IconFolder,
  IconImage,
  IconMortarboard,
  IconMusicNote,
  IconPdf,
  IconVideo,
  IconWord,
} from './icons';

describe('fileTypeMeta', () => {
  it.each([
    ['pdf', IconPdf, 'var(--exam)', 'PDF'],
    ['doc', IconWord, 'var(--quiz)', 'Word'],
    ['csv', fileTypeMeta('xlsx').icon, 'var(--class)', 'CSV'],
    ['htm', IconCode, 'var(--other)', 'HTML'],
    ['md', IconFile, 'var(--accent)', 'Markdown'],
    ['png', IconImage, 'var(--accent)', 'Image'],
    ['mkv', IconVideo, 'var(--exam)', 'Video'],
    ['flac', IconMusicNote, 'var(--quiz)', 'Audio'],
    ['py', IconCodeSlashes, 'var(--other)', 'PY'],
    ['log', IconFile, 'var(--text-faint)', 'LOG'],
    ['markdown', IconFile, 'var(--text-faint)', 'MARKDOWN'],
    ['zip', IconFile, 'var(--text-faint)', 'ZIP'],
    ['', IconFile, 'var(--text-faint)', 'File'],
    ['constructor', IconFile, 'var(--text-faint)', 'CONSTRUCTOR'],
    ['__proto__', IconFile, 'var(--text-faint)', '__PROTO__'],
    ['tostring', IconFile, 'var(--text-faint)', 'TOSTRING'],
  ])('%s', (ext, icon, color, label) => {
    expect(fileTypeMeta(ext)).toEqual({ icon, color, label });
  });

  it('reads markdown and every highlighted language as text', () => {
    expect(HIGHLIGHT_LANGS.size).toBe(33);
    expect(TEXT_EXTS.has('markdown')).toBe(true);
    for (const ext of HIGHLIGHT_LANGS.keys()) expect(TEXT_EXTS.has(ext)).toBe(true);
    expect(TEXT_EXTS.has('constructor')).toBe(false);
  });
});

describe('folderIconFor', () => {
  it.each([
    ['CHEM 110', IconFlask, 'var(--exam)'],
    ['chem-110', IconFlask, 'var(--exam)'],
    ['CHEM110', IconFlask, 'var(--exam)'],
    ['  CHEM 110  ', IconFlask, 'var(--exam)'],
    ['Math 101', IconMortarboard, 'var(--accent)'],
    ['Biology', IconFolder, 'var(--accent)'],
    ['ABCDEF1', IconFolder, 'var(--accent)'],
    ['CHEM  110', IconFolder, 'var(--accent)'],
    ['  Resources ', IconArchive, 'var(--other)'],
    ['MISC', IconCube, 'var(--text-faint)'],
    ['other', IconCube, 'var(--text-faint)'],
    ['IT 2', IconCodeSlashes, 'var(--other)'],
    ['it 2', IconCodeSlashes, 'var(--other)'],
    ['constructor', IconFolder, 'var(--accent)'],
    ['__proto__', IconFolder, 'var(--accent)'],
    ['Proto 1', IconMortarboard, 'var(--accent)'],
  ])('%j', (name, icon, color) => {
    expect(folderIconFor(name)).toEqual({ icon, color });
  });

  it('knows 38 course prefixes', () => {
    expect(COURSE_ICONS.size).toBe(38);
  });
});
