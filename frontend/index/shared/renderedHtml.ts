// The one sanitiser for HTML rendered from outside text (Markdown files, converted documents, the
// assistant's answers): no script, handler or javascript: address; no form, control or style sheet that could
// submit or restyle the page; no image map, whose areas are links no click handler sees; and no style,
// class, id or popover attribute, with which a file could dress itself as the app's own dialogs.
import DOMPurify from 'dompurify';

const FORBIDDEN_TAGS = ['style', 'form', 'input', 'button', 'select', 'textarea', 'map', 'area'];
const FORBIDDEN_ATTRIBUTES = ['style', 'class', 'id', 'popover', 'popovertarget', 'popovertargetaction'];

export function sanitizeHtml(html: string): string {
  return DOMPurify.sanitize(html, { FORBID_TAGS: FORBIDDEN_TAGS, FORBID_ATTR: FORBIDDEN_ATTRIBUTES });
}
