// Converted or rendered HTML before it enters the page, and what a click on one of its links may do.
import DOMPurify from 'dompurify';
import type { MouseEvent } from 'react';
import { openUrl } from '../../../shared/desktop';

const OPENABLE_SCHEMES = new Set(['http:', 'https:', 'mailto:', 'tel:']);

// No script, no event handler, no javascript: address; no form or style sheet that could submit or restyle the page.
export function sanitizeHtml(html: string): string {
  return DOMPurify.sanitize(html, { FORBID_TAGS: ['style', 'form'] });
}

// The scheme of an absolute link the system may open, or null: a relative link would reload the app's page.
export function openableLink(href: string | null): string | null {
  if (!href) return null;
  try {
    const url = new URL(href);
    return OPENABLE_SCHEMES.has(url.protocol) ? url.href : null;
  } catch {
    return null;
  }
}

// Click handler for a block of rendered HTML: the page itself never follows a link.
export function handleLinkClick(event: MouseEvent<HTMLElement>): void {
  const anchor = (event.target as Element | null)?.closest?.('a');
  if (!anchor || !event.currentTarget.contains(anchor)) return;
  event.preventDefault();
  const target = openableLink(anchor.getAttribute('href'));
  if (target) openUrl(target).catch(() => {});
}
