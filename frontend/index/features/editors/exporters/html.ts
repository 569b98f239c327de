// The document's HTML as text, as a web page and as a print page.
import { convertFileSrc } from '../../../shared/bridge';
import { imageDataUrl } from './bytes';

// Parsed inert: nothing in the fragment loads.
function parse(html: string): Document {
  return new DOMParser().parseFromString(html, 'text/html');
}

export function htmlToText(html: string): string {
  return (parse(html).body.textContent ?? '').trim();
}

// A title is a file name, which may hold markup characters.
export function escapeTitle(title: string): string {
  return title.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

const PAGE_STYLE_TABLES = 'table{border-collapse:collapse}td,th{border:1px solid #999;padding:6px 8px}img{max-width:100%}';
const pageStyleBody = (margin: number) =>
  `body{font-family:Georgia,serif;max-width:816px;margin:${margin}px auto;padding:0 24px;line-height:1.6}`;

export function htmlPage(html: string, title: string): string {
  return [
    '<!DOCTYPE html>',
    '<html>',
    `<head><meta charset="utf-8"><title>${escapeTitle(title)}</title>`,
    `<style>${pageStyleBody(40)}`,
    `${PAGE_STYLE_TABLES}</style>`,
    '</head>',
    `<body>${html}</body>`,
    '</html>',
  ].join('\n');
}

export function printPage(html: string, title: string): string {
  return (
    `<html><head><title>${escapeTitle(title)}</title><style>${pageStyleBody(32)}${PAGE_STYLE_TABLES}</style>` +
    `</head><body>${html}</body></html>`
  );
}

// The editor gives each table a `min-width` of its smallest size, which the Word writer takes as its width
// (LibreOffice then squeezes the table to it). The writer takes no width from a `<colgroup>` but makes a second
// column grid of it, which LibreOffice reads as a column too many, losing the first. So column groups go, and a
// resized column's width (`colwidth`, one for each column a cell spans) goes on its cells, where the writer
// takes it.
export function tablesForWord(html: string): string {
  const doc = parse(html);
  for (const table of doc.body.querySelectorAll<HTMLElement>('table[style]')) {
    table.style.removeProperty('min-width');
    if (table.style.length === 0) table.removeAttribute('style');
  }
  for (const group of doc.body.querySelectorAll('colgroup')) group.remove();
  for (const cell of doc.body.querySelectorAll<HTMLElement>('td[colwidth], th[colwidth]')) {
    const widths = (cell.getAttribute('colwidth') ?? '').split(',').map(Number);
    if (widths.every((width) => width > 0)) cell.style.width = `${widths.reduce((sum, width) => sum + width, 0)}px`;
  }
  return doc.body.innerHTML;
}

// The workspace-relative path of an image served by the local-file protocol, or null.
export function workspaceImagePath(src: string, workspaceDir: string): string | null {
  let url: URL;
  try {
    url = new URL(src, location.href);
  } catch {
    return null;
  }
  const prefix = new URL(convertFileSrc(''), location.href);
  if (url.protocol !== prefix.protocol || url.host !== prefix.host || !url.pathname.startsWith(prefix.pathname))
    return null;
  const absolute = decodeURIComponent(url.pathname.slice(prefix.pathname.length)).replace(/\\/g, '/');
  const root = `${workspaceDir.replace(/\\/g, '/').replace(/\/+$/, '')}/`;
  return workspaceDir && absolute.startsWith(root) ? absolute.slice(root.length) : null;
}

// The Word writer cannot fetch local-file addresses: each picture goes in as a data URL of its workspace file.
// A picture that cannot be read, or that lies elsewhere, is left out.
export async function embedImages(html: string, workspaceDir: string): Promise<string> {
  const doc = parse(html);
  for (const img of [...doc.querySelectorAll('img')]) {
    const src = img.getAttribute('src') ?? '';
    if (src.startsWith('data:')) continue;
    const relPath = workspaceImagePath(src, workspaceDir);
    try {
      if (relPath === null) throw new Error('not a workspace image');
      img.setAttribute('src', await imageDataUrl(relPath));
    } catch {
      img.remove();
    }
  }
  return doc.body.innerHTML;
}
