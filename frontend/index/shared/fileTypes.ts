// What the page makes of a file from its `ext` (lower case, no dot), and of a folder from its name.
// Every table is a Map, so a name from the disk such as "constructor" or "__proto__" finds only real entries.
import type { ComponentType } from 'react';
import {
  IconArchive,
  IconAtom,
  IconBook,
  IconBrain,
  IconBriefcase,
  IconChartAxes,
  IconCode,
  IconCodeSlashes,
  IconCube,
  IconDna,
  IconDocText,
  IconFile,
  IconFlask,
  IconFolder,
  IconGlobe,
  IconImage,
  IconLineChart,
  IconMonitor,
  IconMortarboard,
  IconMug,
  IconMusicNote,
  IconPalette,
  IconPdf,
  IconPennant,
  IconPeople,
  IconScale,
  IconSheet,
  IconVideo,
  IconWord,
  type IconProps,
} from './icons';

export type TypeIcon = ComponentType<IconProps>;
export type FileTypeMeta = { icon: TypeIcon; color: string; label: string };
export type FolderIcon = { icon: TypeIcon; color: string };

export const IMAGE_EXTS: ReadonlySet<string> = new Set(['png', 'jpg', 'jpeg', 'gif', 'webp', 'bmp', 'svg', 'avif', 'ico']);
export const VIDEO_EXTS: ReadonlySet<string> = new Set(['mp4', 'webm', 'mov', 'mkv', 'avi', 'm4v']);
export const PLAYABLE_VIDEO_EXTS: ReadonlySet<string> = new Set(['mp4', 'webm', 'mov', 'm4v']);
export const AUDIO_EXTS: ReadonlySet<string> = new Set(['mp3', 'wav', 'ogg', 'm4a', 'flac', 'aac']);

export const HIGHLIGHT_LANGS: ReadonlyMap<string, string> = new Map([
  ['js', 'javascript'],
  ['jsx', 'javascript'],
  ['mjs', 'javascript'],
  ['cjs', 'javascript'],
  ['ts', 'typescript'],
  ['tsx', 'typescript'],
  ['py', 'python'],
  ['rs', 'rust'],
  ['rb', 'ruby'],
  ['h', 'c'],
  ['hpp', 'cpp'],
  ['cs', 'csharp'],
  ['php', 'php'],
  ['swift', 'swift'],
  ['kt', 'kotlin'],
  ['sh', 'bash'],
  ['bash', 'bash'],
  ['zsh', 'bash'],
  ['json', 'json'],
  ['yml', 'yaml'],
  ['yaml', 'yaml'],
  ['toml', 'ini'],
  ['xml', 'xml'],
  ['html', 'xml'],
  ['css', 'css'],
  ['scss', 'scss'],
  ['sql', 'sql'],
  ['md', 'markdown'],
  ['go', 'go'],
  ['java', 'java'],
  ['c', 'c'],
  ['cpp', 'cpp'],
  ['ini', 'ini'],
]);

export const TEXT_EXTS: ReadonlySet<string> = new Set([
  'txt',
  'log',
  'csv',
  'tsv',
  'env',
  'gitignore',
  'conf',
  'cfg',
  'properties',
  'markdown',
  ...HIGHLIGHT_LANGS.keys(),
]);

const WORD: FileTypeMeta = { icon: IconWord, color: 'var(--quiz)', label: 'Word' };
const SHEET: FileTypeMeta = { icon: IconSheet, color: 'var(--class)', label: 'Sheet' };
const HTML: FileTypeMeta = { icon: IconCode, color: 'var(--other)', label: 'HTML' };

export const FILE_TYPES: ReadonlyMap<string, FileTypeMeta> = new Map([
  ['pdf', { icon: IconPdf, color: 'var(--exam)', label: 'PDF' }],
  ['docx', WORD],
  ['doc', WORD],
  ['xlsx', SHEET],
  ['xls', SHEET],
  ['csv', { icon: IconSheet, color: 'var(--class)', label: 'CSV' }],
  ['html', HTML],
  ['htm', HTML],
  ['md', { icon: IconFile, color: 'var(--accent)', label: 'Markdown' }],
  ['qvdoc', { icon: IconDocText, color: 'var(--y2k)', label: 'Document' }],
  ['qvslides', { icon: IconMonitor, color: 'var(--series-orange)', label: 'Slideshow' }],
  ['qvgraph', { icon: IconLineChart, color: 'var(--series-aqua)', label: 'Graph' }],
]);

const course = (icon: TypeIcon, color: string, ...prefixes: string[]) =>
  prefixes.map((prefix): [string, FolderIcon] => [prefix, { icon, color }]);

export const COURSE_ICONS: ReadonlyMap<string, FolderIcon> = new Map([
  ...course(IconPennant, 'var(--quiz)', 'MTH', 'MAT'),
  ...course(IconChartAxes, 'var(--quiz)', 'STA', 'STAT'),
  ...course(IconChartAxes, 'var(--class)', 'ECO', 'ECON'),
  ...course(IconBook, 'var(--other)', 'ENG', 'LIT'),
  ...course(IconBriefcase, 'var(--assignment)', 'MGG', 'MGT', 'BUS', 'MKT', 'ACC', 'FIN'),
  ...course(IconMortarboard, 'var(--accent)', 'IDS', 'GEN'),
  ...course(IconDna, 'var(--class)', 'BIO'),
  ...course(IconFlask, 'var(--exam)', 'CHM', 'CHEM'),
  ...course(IconAtom, 'var(--quiz)', 'PHY', 'PHYS'),
  ...course(IconCodeSlashes, 'var(--other)', 'CSC', 'CS', 'IT'),
  ...course(IconBrain, 'var(--other)', 'PSY'),
  ...course(IconMug, 'var(--assignment)', 'HIS', 'HIST'),
  ...course(IconPalette, 'var(--exam)', 'ART'),
  ...course(IconMusicNote, 'var(--quiz)', 'MUS'),
  ...course(IconScale, 'var(--other)', 'PHIL', 'PHL', 'POL'),
  ...course(IconPeople, 'var(--class)', 'SOC', 'COM', 'COMM'),
  ...course(IconGlobe, 'var(--exam)', 'SPA', 'FRE', 'GEO'),
]);

export function fileTypeMeta(ext: string): FileTypeMeta {
  const known = FILE_TYPES.get(ext);
  if (known) return known;
  if (IMAGE_EXTS.has(ext)) return { icon: IconImage, color: 'var(--accent)', label: 'Image' };
  if (VIDEO_EXTS.has(ext)) return { icon: IconVideo, color: 'var(--exam)', label: 'Video' };
  if (AUDIO_EXTS.has(ext)) return { icon: IconMusicNote, color: 'var(--quiz)', label: 'Audio' };
  if (HIGHLIGHT_LANGS.has(ext)) return { icon: IconCodeSlashes, color: 'var(--other)', label: ext.toUpperCase() };
  const fallback = TEXT_EXTS.has(ext) ? 'Text' : 'File';
  return { icon: IconFile, color: 'var(--text-faint)', label: ext.toUpperCase() || fallback };
}

// Two to five letters, at most one blank or "-", then a digit: a course code such as "CHEM 110".
const COURSE_CODE = /^([A-Za-z]{2,5})[\s-]?\d/;

export function folderIconFor(name: string): FolderIcon {
  const trimmed = name.trim();
  const lower = trimmed.toLowerCase();
  if (lower === 'resources') return { icon: IconArchive, color: 'var(--other)' };
  if (lower === 'other' || lower === 'misc') return { icon: IconCube, color: 'var(--text-faint)' };
  const code = COURSE_CODE.exec(trimmed);
  if (code) return COURSE_ICONS.get(code[1].toUpperCase()) ?? { icon: IconMortarboard, color: 'var(--accent)' };
  return { icon: IconFolder, color: 'var(--accent)' };
}
