import { useMemo } from 'react';
import { markdownToHtml } from '../../../shared/markdownSections';
import { sanitizeHtml } from '../../../shared/renderedHtml';
import { handleLinkClick } from './safeHtml';

export function RenderedMarkdown({ text }: { text: string }) {
  const html = useMemo(() => sanitizeHtml(markdownToHtml(text)), [text]);
  return <div className="doc-view md-view" onClick={handleLinkClick} dangerouslySetInnerHTML={{ __html: html }} />;
}
