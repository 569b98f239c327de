import { Marked } from 'marked';
import { describe, expect, it } from 'vitest';

// The library's own output is taken before the rules are installed: nothing here imports them statically.
// Texts that reach every wrapped rule where its quick answer and the original could part: links with and
// without parentheses, code and brackets in labels, setext headings beside each line that stops them, and
// the block kinds guarded by how they begin.
const TEXTS = [
  '[a](b) [`c`](d) [`e`](f(g)) [h](i "t") [j]( k ) [](l) ![m](n.png) [o`p`q`r`s](t)',
  '[a [b](c)](d) [a](<b c>) [a\\]b](c) [``x``](y) [`a``b`](c) [a](b\\)c) [a](b(c(d(e)))) [a](b',
  '[a]: /url "title"\n\n[a] [b][a] [c][]\n\n   [x]: y\n',
  'Title\n===\n\nTitle\n---\ntext\n\nline\nline two\n===\n\nline\n\n===\n\nline\n- item\n===\n',
  'line\n> quote\n===\n\nline\n# h\n---\n\nline\n```\n===\n```\n\nline\n```a`b\n===\n\nline\n1. one\n---\n',
  '***\n- - -\n_ _ _\n* item\n-- not a rule\n\n> a\n> b\n\n<div>\nx\n</div>\n\n<span>y</span>\n',
  '| a | b |\n|---|:-:|\n| 1 | 2 |\n\na\n-|-\n\nnot | a | table\n',
  'see https://example.org/a_(b) and www.example.org, mail me@example.org, mailto:me@example.org x',
  '**bold [a](b) `c*d` <i>e*</i>** and *em [`x`](y(z)) [f\n](g)* and ~~del~~ `a`b` _u_\n\ntext\r\nwith\rbreaks',
];

describe('marked rules made fast', () => {
  it('render every text exactly as the library does', async () => {
    const options = [{ gfm: true }, { gfm: false }, { gfm: true, breaks: true }];
    const before = options.map((option) => TEXTS.map((text) => new Marked(option).parse(text, { async: false })));
    await import('./markedRules');
    options.forEach((option, i) => {
      TEXTS.forEach((text, j) => expect(new Marked(option).parse(text, { async: false }), text).toBe(before[i][j]));
    });
  });
});

// Sections begin only where a heading ends everything open before it.
const SECTIONED = [
  'intro [later]\n\n# One\n\ntext\n\n## Two\n- a\n\n- b\n\n### Three\n\n[later]: /url\n',
  '```\n\n# not a heading\n\n```\n\n# Heading\n\n~~~~\n\n# inside\n~~~\n\n# still inside\n~~~~\n',
  '<!--\n\n# in a comment\n\n-->\n\n# After\n\n<pre>\n\n# in pre\n\n</pre>\n\n#no space\n\n    # indented\n',
  '> quote\n\n# H\nline\n# H2 right after a line\n\n| a |\n|---|\n\n# H3\r\n\r\n# H4\r\n',
];

describe('markdown lexed by sections', () => {
  it('cuts only before a heading after a blank line, outside fences and raw blocks', async () => {
    const { sectionStarts } = await import('./markdownSections');
    expect(SECTIONED.map((text) => sectionStarts(text.replace(/\r\n/g, '\n')).length)).toEqual([4, 2, 2, 4]);
  });
  it('renders every text as the whole text renders', async () => {
    const before = SECTIONED.map((text) => new Marked().parse(text, { async: false }));
    const { markdownToHtml } = await import('./markdownSections');
    SECTIONED.forEach((text, i) => expect(markdownToHtml(text), text).toBe(before[i]));
  });
});
