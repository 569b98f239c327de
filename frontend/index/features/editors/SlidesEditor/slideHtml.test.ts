import { describe, expect, it } from 'vitest';
import { sanitizeSlideHtml } from './slideHtml';

describe('sanitizeSlideHtml', () => {
  it.each([
    ['<p><b>bold</b> <i>it</i> <u>u</u> <s>s</s><br></p><ul><li>one</li></ul><h1>T</h1>'],
    ['<p>a &amp; b</p><div>plain</div>'],
  ])('keeps plain formatting: %s', (html) => {
    expect(sanitizeSlideHtml(html)).toBe(html);
  });

  it.each([
    ['an inline style', '<p style="position:fixed;inset:0">x</p>', '<p>x</p>'],
    ['a style sheet', '<style>body{display:none}</style><p>x</p>', '<p>x</p>'],
    ['an app class and id', '<div class="present-scrim" id="root">x</div>', '<div>x</div>'],
    ['a refresh', '<meta http-equiv="refresh" content="0;url=https://example.com"><p>x</p>', '<p>x</p>'],
    ['a base', '<base href="https://example.com/"><p>x</p>', '<p>x</p>'],
    ['a linked sheet', '<link rel="stylesheet" href="/x.css"><p>x</p>', '<p>x</p>'],
    ['a frame of a workspace file', '<iframe src="/asset/%2Fhome%2Fu%2Fsecret.txt"></iframe><p>x</p>', '<p>x</p>'],
    ['a script and a handler', '<script>alert(1)</script><img src="x" onerror="alert(1)">', '<img src="x">'],
    ['a link', '<a href="https://example.com">go</a>', 'go'],
    ['a form and its controls', '<form action="/x"><input value="v"><button>b</button><textarea>t</textarea><select><option>o</option></select></form>', 'bto'],
    ['an svg', '<svg><a href="https://example.com"><text>t</text></a></svg>', ''],
  ])('removes %s', (_name, html, clean) => {
    expect(sanitizeSlideHtml(html)).toBe(clean);
  });
});
