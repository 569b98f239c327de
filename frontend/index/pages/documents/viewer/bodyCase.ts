// Which body the viewer shows for a file type, before its loading state is known.
import { AUDIO_EXTS, IMAGE_EXTS, PLAYABLE_VIDEO_EXTS, TEXT_EXTS, VIDEO_EXTS } from '../../../shared/fileTypes';

export type BodyCase =
  | 'pdf'
  | 'html'
  | 'image'
  | 'audio'
  | 'video'
  | 'unplayable-video'
  | 'docx'
  | 'sheet'
  | 'table'
  | 'markdown'
  | 'code'
  | 'none';

export const isMarkdownExt = (ext: string) => ext === 'md' || ext === 'markdown';
export const isTableExt = (ext: string) => ext === 'csv' || ext === 'tsv';

export function bodyCaseOf(ext: string): BodyCase {
  if (ext === 'pdf') return 'pdf';
  if (ext === 'html' || ext === 'htm') return 'html';
  if (IMAGE_EXTS.has(ext)) return 'image';
  if (AUDIO_EXTS.has(ext)) return 'audio';
  if (VIDEO_EXTS.has(ext)) return PLAYABLE_VIDEO_EXTS.has(ext) ? 'video' : 'unplayable-video';
  if (ext === 'docx') return 'docx';
  if (ext === 'xlsx' || ext === 'xls') return 'sheet';
  if (TEXT_EXTS.has(ext)) {
    if (isTableExt(ext)) return 'table';
    return isMarkdownExt(ext) ? 'markdown' : 'code';
  }
  return 'none';
}
