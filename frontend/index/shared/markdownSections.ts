// Markdown to HTML by marked, lexed section by section. WebKit copies the rest of a long text for each
// regular expression run on a substring of it, and marked's lexer runs its rules on the rest of the text
// at every block: a 900 KB file cost minutes. Cut before each top-level heading that follows a blank line
// (outside fences and raw HTML blocks, which a heading does not end), the text is lexed by one lexer, so
// link definitions count across sections, and the tokens are the same.
import { Lexer, marked, type TokensList } from 'marked';
import './markedRules';

const FENCE = /^ {0,3}(`{3,}|~{3,})/;
const HEADING = /^#{1,6}(?:[ \t]|$)/;
const RAW_OPEN = /^ {0,3}<(?:(script|pre|style|textarea)(?:[\s>]|$)|(!--)|(\?)|(![A-Za-z])|(!\[CDATA\[))/i;
const RAW_CLOSE = [/<\/(?:script|pre|style|textarea)>/i, /-->/, /\?>/, />/, /\]\]>/];

// Where each section begins: 0, then the start of each heading line that may begin one.
export function sectionStarts(text: string): number[] {
  const starts = [0];
  let fence: string | null = null;
  let rawClose: RegExp | null = null;
  let blankBefore = false;
  for (let at = 0; at < text.length; ) {
    const end = text.indexOf('\n', at);
    const line = text.slice(at, end < 0 ? text.length : end);
    if (fence !== null) {
      if (line.trimStart().startsWith(fence) && /^ {0,3}(`+|~+)[ \t]*$/.test(line)) fence = null;
    } else if (rawClose !== null) {
      if (rawClose.test(line)) rawClose = null;
    } else {
      const opened = FENCE.exec(line);
      const raw = RAW_OPEN.exec(line);
      if (opened) fence = opened[1];
      else if (raw) {
        const close = RAW_CLOSE[raw.slice(1).findIndex((group) => group !== undefined)];
        if (!close.test(line.slice(raw[0].length))) rawClose = close;
      } else if (blankBefore && HEADING.test(line) && at > 0) starts.push(at);
    }
    blankBefore = fence === null && rawClose === null && line.trim() === '';
    if (end < 0) break;
    at = end + 1;
  }
  return starts;
}

export function markdownToHtml(text: string): string {
  const src = text.replace(/\r\n|\r/g, '\n');
  const lexer = new Lexer();
  const starts = sectionStarts(src);
  starts.forEach((start, i) => lexer.blockTokens(src.slice(start, starts[i + 1] ?? src.length), lexer.tokens));
  for (let i = 0; i < lexer.inlineQueue.length; i++) {
    const next = lexer.inlineQueue[i];
    lexer.state.inRawBlock = false;
    lexer.inlineTokens(next.src, next.tokens);
  }
  lexer.inlineQueue = [];
  return marked.parser(lexer.tokens as TokensList);
}
