import { afterEach, describe, expect, it, vi } from 'vitest';
import { backendApi } from '../../../shared/backendApi';
import { embedImages, htmlPage, htmlToText, printPage, tablesForWord, workspaceImagePath } from './html';

afterEach(() => vi.restoreAllMocks());

describe('htmlToText', () => {
  it.each([
    ['<p>Hello</p><p>World</p>', 'HelloWorld'],
    ['  <p> padded </p> ', 'padded'],
    ['<p>a<br>b</p>', 'ab'],
    ['', ''],
    ['<p>&lt;tag&gt; &amp;</p>', '<tag> &'],
  ])('%j gives %j', (html, text) => {
    expect(htmlToText(html)).toBe(text);
  });

  it('loads nothing the fragment names', () => {
    const before = performance.getEntriesByType('resource').length;
    htmlToText('<img src="/never-fetched.png" onerror="window.__ran = true">x');
    expect((window as unknown as { __ran?: boolean }).__ran).toBeUndefined();
    expect(performance.getEntriesByType('resource').length).toBe(before);
  });
});

describe('htmlPage and printPage', () => {
  it('builds the web page as eight lines', () => {
    expect(htmlPage('<p>Hi</p>', 'Essay.qvdoc')).toBe(
      [
        '<!DOCTYPE html>',
        '<html>',
        '<head><meta charset="utf-8"><title>Essay.qvdoc</title>',
        '<style>body{font-family:Georgia,serif;max-width:816px;margin:40px auto;padding:0 24px;line-height:1.6}',
        'table{border-collapse:collapse}td,th{border:1px solid #999;padding:6px 8px}img{max-width:100%}</style>',
        '</head>',
        '<body><p>Hi</p></body>',
        '</html>',
      ].join('\n'),
    );
  });

  it('builds the print page with 32 px margins', () => {
    expect(printPage('<p>Hi</p>', 'Essay.qvdoc')).toBe(
      '<html><head><title>Essay.qvdoc</title><style>' +
        'body{font-family:Georgia,serif;max-width:816px;margin:32px auto;padding:0 24px;line-height:1.6}' +
        'table{border-collapse:collapse}td,th{border:1px solid #999;padding:6px 8px}img{max-width:100%}' +
        '</style></head><body><p>Hi</p></body></html>',
    );
  });

  it.each([
    ['Essay.qvdoc', 'Essay.qvdoc'],
    ['Week 1 – notes (v2).qvdoc', 'Week 1 – notes (v2).qvdoc'],
    ['a<b>&"c".qvdoc', 'a&lt;b&gt;&amp;&quot;c&quot;.qvdoc'],
    ['</title><script>x</script>.qvdoc', '&lt;/title&gt;&lt;script&gt;x&lt;/script&gt;.qvdoc'],
  ])('writes the title %j as %j', (title, written) => {
    expect(htmlPage('', title)).toContain(`<title>${written}</title>`);
    expect(printPage('', title)).toContain(`<title>${written}</title>`);
    const parsed = new DOMParser().parseFromString(htmlPage('', title), 'text/html');
    expect(parsed.title).toBe(title);
    expect(parsed.querySelector('script')).toBeNull();
  });
});

describe('tablesForWord', () => {
  const cells = (...attrs: string[]) => `<tbody><tr>${attrs.map((a, i) => `<td${a}>${'abc'[i]}</td>`).join('')}</tr></tbody>`;
  it.each([
    [
      'no column resized',
      `<table style="min-width: 75px"><colgroup><col style="min-width: 25px"><col style="min-width: 25px"></colgroup>${cells('', '')}</table>`,
      `<table>${cells('', '')}</table>`,
    ],
    [
      'the first of three resized',
      `<table style="min-width: 290px"><colgroup><col style="width: 240px"><col style="min-width: 25px"><col style="min-width: 25px"></colgroup>${cells(' colwidth="240"', '', '')}</table>`,
      `<table>${cells(' colwidth="240" style="width: 240px;"', '', '')}</table>`,
    ],
    [
      'every column resized',
      `<table style="width: 300px"><colgroup><col style="width: 200px"><col style="width: 100px"></colgroup>${cells(' colwidth="200"', ' colwidth="100"')}</table>`,
      `<table style="width: 300px">${cells(' colwidth="200" style="width: 200px;"', ' colwidth="100" style="width: 100px;"')}</table>`,
    ],
    [
      'a cell over two resized columns, and one over a resized and an unresized one',
      `<table>${cells(' colspan="2" colwidth="100,120"', ' colspan="2" colwidth="80,0"')}</table>`,
      `<table>${cells(' colspan="2" colwidth="100,120" style="width: 220px;"', ' colspan="2" colwidth="80,0"')}</table>`,
    ],
    ['a header cell', `<table>${cells(' colwidth="90"').replace(/td/g, 'th')}</table>`, `<table>${cells(' colwidth="90" style="width: 90px;"').replace(/td/g, 'th')}</table>`],
    ['no table', '<p style="min-width: 5px">text</p>', '<p style="min-width: 5px">text</p>'],
  ])('%s', (_name, html, expected) => {
    expect(tablesForWord(html)).toBe(expected);
  });
});

describe('workspace images', () => {
  const here = `${location.origin}/asset/`;
  it.each([
    [`${here}${encodeURIComponent('/home/u/ws/notes/cat.png')}`, '/home/u/ws', 'notes/cat.png'],
    [`${here}${encodeURIComponent('/home/u/ws/a b.png')}`, '/home/u/ws/', 'a b.png'],
    [`${here}${encodeURIComponent('/home/u/other/x.png')}`, '/home/u/ws', null],
    [`${here}${encodeURIComponent('/home/u/wsx/x.png')}`, '/home/u/ws', null],
    ['https://example.invalid/x.png', '/home/u/ws', null],
    [`${here}${encodeURIComponent('/home/u/ws/x.png')}`, '', null],
  ])('%j in %j is %j', (src, workspaceDir, relPath) => {
    expect(workspaceImagePath(src, workspaceDir)).toBe(relPath);
  });

  it('embeds readable workspace pictures and leaves out the rest', async () => {
    vi.spyOn(backendApi, 'readFileBase64').mockImplementation(async (relPath) => {
      if (relPath === 'gone.png') throw 'No such file or directory (os error 2)';
      return 'iVBO';
    });
    const src = (path: string) => `${here}${encodeURIComponent(path)}`;
    const html =
      `<p>a</p><img src="${src('/ws/d/cat.png')}"><img src="${src('/ws/gone.png')}">` +
      '<img src="https://example.invalid/x.png"><img src="data:image/gif;base64,R0lG">';
    expect(await embedImages(html, '/ws')).toBe(
      '<p>a</p><img src="data:image/png;base64,iVBO"><img src="data:image/gif;base64,R0lG">',
    );
  });
});
