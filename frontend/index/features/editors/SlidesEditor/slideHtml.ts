// Slide text HTML comes from files: only plain formatting may reach the page. No inline or sheet styles and
// no classes or ids (they could restyle, hide or cover the app), no links, frames, forms, refreshes or bases
// (they could navigate it or frame workspace files).
import DOMPurify from 'dompurify';

const FORBID_TAGS = [
  'style',
  'link',
  'meta',
  'base',
  'iframe',
  'frame',
  'frameset',
  'object',
  'embed',
  'form',
  'input',
  'button',
  'select',
  'option',
  'optgroup',
  'textarea',
  'datalist',
  'output',
  'fieldset',
  'legend',
  'label',
  'a',
  'area',
  'map',
  'dialog',
];
const FORBID_ATTR = ['style', 'class', 'id', 'name', 'href', 'action', 'formaction', 'popover', 'srcset', 'background'];

export function sanitizeSlideHtml(html: string): string {
  return DOMPurify.sanitize(html, { USE_PROFILES: { html: true }, FORBID_TAGS, FORBID_ATTR });
}
