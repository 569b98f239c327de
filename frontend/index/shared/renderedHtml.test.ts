// The sanitiser the Markdown viewer, converted documents and the assistant's answers share.
import { describe, expect, it } from 'vitest';
import { sanitizeHtml } from './renderedHtml';

describe('sanitizeHtml', () => {
  it.each([
    ['a script', '<p>k</p><script>window.hit = 1</script>', /<script/i],
    ['an event handler', '<p onclick="x()">k</p><img src="x" onerror="y()">', /onclick|onerror/i],
    ['a javascript: link', '<a href="javascript:alert(1)">k</a>', /javascript:/i],
    ['a form and its controls', '<form action="/"><input value="k"><button>b</button><select></select><textarea></textarea></form>', /<form|<input|<button|<select|<textarea/i],
    ['a style sheet', '<style>body{display:none}</style><p>k</p>', /<style/i],
    ['an image map', '<img src="x.png" usemap="#m"><map name="m"><area shape="rect" coords="0,0,9,9" href="/"></map>', /<map|<area/i],
    ['a style attribute', '<div style="position:fixed;inset:0;z-index:99999">k</div>', /style=/i],
    ['the app\'s own classes', '<div class="modal-card">Sign in again</div>', /class=/i],
    ['an id', '<h2 id="root">k</h2>', /id=/i],
    ['a popover and its opener', '<div popover="manual" id="p">k</div><a popovertarget="p" popovertargetaction="show">o</a>', /popover/i],
  ])('drops %s', (_name, html, dropped) => {
    const clean = sanitizeHtml(html);
    expect(clean).not.toMatch(dropped);
  });
  it('keeps text, structure, pictures and links', () => {
    expect(sanitizeHtml('<h1 class="x">T</h1><p style="color:red">a <a href="https://example.org/">b</a></p><img src="p.png" alt="p">')).toBe(
      '<h1>T</h1><p>a <a href="https://example.org/">b</a></p><img src="p.png" alt="p">',
    );
  });
});
