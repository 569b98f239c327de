// marked's rules made fast in WebKit, imported once for its effect by every module that renders Markdown.
// WebKit's regular-expression compiler refuses a few of marked's patterns (a quantified group nested four
// deep, or a repeated group followed by more pattern) and runs them in its interpreter, which costs
// microseconds a character and allocates on every call: a 900 KB file took minutes. Each such rule is
// wrapped so that it answers exactly as before and runs the slow pattern only where it can match.
import { Lexer } from 'marked';

type Match = RegExpExecArray | null;
// What the rules are used through: `exec` and `test` of a non-global pattern.
type Rule = { exec(src: string): Match; test(src: string): boolean };

// A rule whose `quick` answers first: a match or null when it knows, undefined to ask the original.
function wrapped(original: RegExp, quick: (src: string) => Match | undefined): Rule {
  const exec = (src: string): Match => {
    const known = quick(src);
    return known === undefined ? original.exec(src) : known;
  };
  return { exec, test: (src) => exec(src) !== null };
}

// The common link, "[label](address)" with a label of plain text and one-backtick code and a plain
// address, by a pattern that compiles. Where it matches, the original matches the same text with the same
// groups (the label ends at its first "]", the address at ")"); anywhere else the original decides.
const PLAIN_LINK = /^!?\[([^[\]\\`]*(?:`[^`[\]\\]+`(?!`)[^[\]\\`]*)*)\]\(([^ \t\n\x00-\x1f\\()<]*)\)/;

// A setext heading's text ends at its underline and crosses no line break before a blank line, a list
// item, a fence, a quote or an ATX heading: the first of these, looked for by a pattern that compiles,
// tells whether the original can match at all.
const UNDERLINE_OR_STOP =
  /\n {0,3}(?:=+|-+)[ \t]*(?:\n|$)|\n(?:[ \t]*\n| {0,3}(?:[*+-]|\d{1,9}[.)]) | {0,3}(?:`{3,}(?=[^`\n]*(?:\n|$))|~{3,})| {0,3}>| {0,3}#{1,6}(?:[ \t\n]|$))/;
const UNDERLINE = /^\n {0,3}[=-]/;
export const mayBeSetextHeading = (src: string): boolean => {
  const found = UNDERLINE_OR_STOP.exec(src);
  return found !== null && UNDERLINE.test(found[0]);
};

// How other block rules begin, and how a bare address begins: where a text does not begin so, the rule
// cannot match.
const STARTS = {
  def: /^ {0,3}\[/,
  hr: /^ {0,3}([-*_])[ \t]*\1[ \t]*\1/,
  blockquote: /^ {0,3}>/,
  html: /^ {0,3}</,
  table: /^ *[^\n ].*\n {0,3}(?:\| *)?:?-/,
  url: /^(?:mailto:|xmpp:|[hH][tT][tT][pP]|[fF][tT][pP]|www\.|[A-Za-z0-9._+-]+@)/,
};
const startsWith = (start: RegExp) => (src: string) => (start.test(src) ? undefined : null);

// What the inline lexer skips while it looks for emphasis: a link "[…](…)", code in backticks or a tag.
// The code and the tag are matched exactly by their own compiled patterns; a link by its plain form
// (plain text and one-backtick code in the label, no parenthesis or backslash in the address) where that
// matches, not at all where no "](" follows, and by the original otherwise.
const SKIPPED_CODE = /(?<!`)(`+)[^`]+\1(?!`)/y;
const SKIPPED_TAG = /<(?! )[^<>]*?>/y;
const SKIPPED_PLAIN_LINK = /\[[^[\]`]*(?:`[^`[\]]+`(?!`)[^[\]`]*)*\]\([^\\()]*\)/y;
const LINK_CLOSE_AHEAD = /\[[\s\S]*?\]\(/y;
const SKIP_START = /[[`<]/g;

type GlobalRule = Rule & { lastIndex: number; [Symbol.matchAll](src: string): IterableIterator<RegExpExecArray> };
function skipRule(original: RegExp): GlobalRule {
  const sticky = new RegExp(original.source, original.flags.replace('g', '') + 'y');
  const at = (pattern: RegExp, src: string, index: number): Match => {
    pattern.lastIndex = index;
    return pattern.exec(src);
  };
  const matchAt = (src: string, index: number): Match => {
    if (src[index] === '`') return at(SKIPPED_CODE, src, index);
    if (src[index] === '<') return at(SKIPPED_TAG, src, index);
    const plain = at(SKIPPED_PLAIN_LINK, src, index);
    if (plain || !at(LINK_CLOSE_AHEAD, src, index)) return plain;
    return at(sticky, src, index);
  };
  const rule: GlobalRule = {
    lastIndex: 0,
    exec(src) {
      const starts = new RegExp(SKIP_START);
      starts.lastIndex = rule.lastIndex;
      for (let start = starts.exec(src); start; start = starts.exec(src)) {
        const match = matchAt(src, start.index);
        if (match) {
          rule.lastIndex = start.index + match[0].length;
          return match;
        }
      }
      rule.lastIndex = 0;
      return null;
    },
    test: (src) => rule.exec(src) !== null,
    *[Symbol.matchAll](src) {
      const own = skipRule(original);
      for (let match = own.exec(src); match; match = own.exec(src)) yield match;
    },
  };
  return rule;
}

function install(): void {
  const { block, inline } = Lexer.rules;
  for (const rules of [block.normal, block.gfm]) {
    for (const name of ['lheading', 'lheadingAfterDef'] as const) {
      rules[name] = wrapped(rules[name], (src) => (mayBeSetextHeading(src) ? undefined : null)) as unknown as RegExp;
    }
    for (const name of ['def', 'hr', 'blockquote', 'html', 'table'] as const) {
      rules[name] = wrapped(rules[name], startsWith(STARTS[name])) as unknown as RegExp;
    }
  }
  for (const rules of [inline.normal, inline.gfm, inline.breaks]) {
    rules.link = wrapped(rules.link, (src) => PLAIN_LINK.exec(src) ?? undefined) as unknown as RegExp;
  }
  for (const rules of [inline.normal, inline.gfm, inline.breaks]) {
    rules.blockSkip = skipRule(rules.blockSkip) as unknown as RegExp;
  }
  for (const rules of [inline.gfm, inline.breaks]) {
    rules.url = wrapped(rules.url, startsWith(STARTS.url)) as unknown as RegExp;
  }
}

install();
