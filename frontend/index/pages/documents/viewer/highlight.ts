// Highlighted HTML of a source text, and the numbers of its gutter.
import hljs from 'highlight.js';
import { HIGHLIGHT_LANGS } from '../../../shared/fileTypes';

const escapeHtml = (text: string) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

export function highlightCode(text: string, ext: string): string {
  const language = HIGHLIGHT_LANGS.get(ext);
  try {
    if (language && hljs.getLanguage(language)) return hljs.highlight(text, { language }).value;
    return hljs.highlightAuto(text).value;
  } catch {
    return escapeHtml(text);
  }
}

export const lineCount = (text: string): number => text.split('\n').length;
