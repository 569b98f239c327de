// Highlighted HTML of a source text, and the numbers of its gutter.
import hljs from 'highlight.js';
import { HIGHLIGHT_LANGS } from '../../../shared/fileTypes';

// Plain text and logs are shown as they are: guessing a language for them only costs time.
const PLAIN_EXTS: ReadonlySet<string> = new Set(['txt', 'log']);
// Past this length a text is shown plain: highlighting it would hold the page for seconds.
export const HIGHLIGHT_LIMIT_CHARS = 128 * 1024;
// Guessing tries every language the highlighter knows, on this much of the text only.
export const GUESS_PREFIX_CHARS = 4 * 1024;

const escapeHtml = (text: string) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

export function highlightCode(text: string, ext: string): string {
  if (PLAIN_EXTS.has(ext) || text.length > HIGHLIGHT_LIMIT_CHARS) return escapeHtml(text);
  try {
    const named = HIGHLIGHT_LANGS.get(ext);
    const language =
      named && hljs.getLanguage(named) ? named : hljs.highlightAuto(text.slice(0, GUESS_PREFIX_CHARS)).language;
    return language ? hljs.highlight(text, { language }).value : escapeHtml(text);
  } catch {
    return escapeHtml(text);
  }
}

export const lineCount = (text: string): number => text.split('\n').length;
