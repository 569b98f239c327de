import hljs from 'highlight.js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { bodyCaseOf } from './bodyCase';
import { frameSrc } from './frameSrc';
import { GUESS_PREFIX_CHARS, HIGHLIGHT_LIMIT_CHARS, highlightCode, lineCount } from './highlight';
import { sanitizeHtml } from '../../../shared/renderedHtml';
import { openableLink } from './safeHtml';
import { splitTable } from './tableText';

describe('bodyCaseOf', () => {
  it.each([
    ['pdf', 'pdf'],
    ['html', 'html'],
    ['htm', 'html'],
    ['svg', 'image'],
    ['wav', 'audio'],
    ['mp4', 'video'],
    ['m4v', 'video'],
    ['mkv', 'unplayable-video'],
    ['avi', 'unplayable-video'],
    ['docx', 'docx'],
    ['doc', 'none'],
    ['xlsx', 'sheet'],
    ['xls', 'sheet'],
    ['csv', 'table'],
    ['tsv', 'table'],
    ['md', 'markdown'],
    ['markdown', 'markdown'],
    ['txt', 'code'],
    ['py', 'code'],
    ['gitignore', 'code'],
    ['', 'none'],
    ['zip', 'none'],
    ['constructor', 'none'],
    ['__proto__', 'none'],
  ])('%s → %s', (ext, body) => {
    expect(bodyCaseOf(ext)).toBe(body);
  });
});

describe('splitTable', () => {
  it.each([
    ['quoted commas, CRLF breaks and empty lines', 'name,note\r\n"Doe, Jane","a, b"\n\nBo,\n', [['name', 'note'], ['Doe, Jane', 'a, b'], ['Bo', '']]],
    ['doubled quotes', 'a,"say ""hi"""\n', [['a', 'say "hi"']]],
    ['a line break inside quotes', 'a,"two\nlines"\r\nb,c', [['a', 'two\nlines'], ['b', 'c']]],
    ['a quote inside an unquoted field', 'x"y,z', [['x"y', 'z']]],
  ])('reads CSV as RFC 4180: %s', (_, text, rows) => {
    expect(splitTable(text, ',')).toEqual(rows);
  });
  it('splits TSV at every tab only', () => {
    expect(splitTable('a\tb,c\n1\t2', '\t')).toEqual([
      ['a', 'b,c'],
      ['1', '2'],
    ]);
  });
});

describe('highlightCode', () => {
  it('escapes what it highlights, with or without a known language', () => {
    expect(highlightCode('<b>&</b>', 'txt')).not.toMatch(/<b>/);
    expect(highlightCode('const a = "<x>";', 'ts')).toContain('&lt;x&gt;');
    expect(highlightCode('const a = 1;', 'ts')).toContain('hljs-keyword');
  });
  afterEach(() => vi.restoreAllMocks());
  it('shows plain text and logs as they are, and guesses a language on the first part of a text only', () => {
    const guess = vi.spyOn(hljs, 'highlightAuto');
    const log = 'Start-Date: <2024> & more\n'.repeat(40000);
    expect(highlightCode(log, 'log')).toBe(log.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;'));
    expect(highlightCode('if x then y', 'txt')).toBe('if x then y');
    expect(guess).not.toHaveBeenCalled();
    const conf = '[section]\nkey = value\n'.repeat(300);
    expect(highlightCode(conf, 'conf')).toContain('hljs-');
    expect(guess).toHaveBeenCalledTimes(1);
    expect(guess.mock.calls[0][0]).toHaveLength(GUESS_PREFIX_CHARS);
    // The first guess compiles every language: slow on a busy machine.
  }, 60_000);
  it('shows a text past the limit plain, even with a known language', () => {
    const big = 'const a = 1;\n'.repeat(HIGHLIGHT_LIMIT_CHARS / 10);
    expect(highlightCode(big, 'ts')).toBe(big);
  });
  it('numbers one line per line feed, one for an empty text', () => {
    expect([lineCount(''), lineCount('a'), lineCount('a\nb\n')]).toEqual([1, 1, 3]);
  });
});

describe('sanitizeHtml and links', () => {
  it('drops scripts, handlers, javascript: addresses, forms and style sheets', () => {
    const clean = sanitizeHtml(
      '<p onclick="x()">hi</p><script>x()</script><a href="javascript:alert(1)">j</a>' +
        '<form action="/"><button>go</button></form><style>body{}</style><img src=x onerror="y()">',
    );
    expect(clean).not.toMatch(/script|onclick|onerror|javascript:|<form|<style/i);
    expect(clean).toContain('<p>hi</p>');
  });
  it.each([
    ['https://example.org/a', 'https://example.org/a'],
    ['HTTP://example.org', 'http://example.org/'],
    ['mailto:ana@example.org', 'mailto:ana@example.org'],
    ['tel:+15550100', 'tel:+15550100'],
    ['javascript:alert(1)', null],
    ['file:///etc/passwd', null],
    ['page2.html', null],
    ['#top', null],
    [null, null],
  ])('%s', (href, opened) => {
    expect(openableLink(href)).toBe(opened);
  });
});

describe('frameSrc', () => {
  it('keeps each folder its own segment, the first "/" encoded', () => {
    expect(frameSrc('/home/ana/my site/page#1.html')).toBe(
      `${location.origin}/asset/%2Fhome/ana/my%20site/page%231.html`,
    );
  });
});
