// An answer rendered from Markdown. Answers are outside input (a course file can steer them), so the HTML is
// sanitised as a Markdown file's is, and no link navigates the page: only absolute http and https addresses,
// judged by the href as written, go to the system's browser.
import { Marked } from 'marked';
import { useMemo, type MouseEvent } from 'react';
import { openUrl } from '../../shared/desktop';
import { sanitizeHtml } from '../../shared/renderedHtml';
import '../../shared/markedRules';

const markdown = new Marked({ async: false });
const WEB_ADDRESS = /^https?:\/\//i;

export function renderMarkdown(text: string): string {
  return sanitizeHtml(markdown.parse(text) as string);
}

function takeOverLink(event: MouseEvent<HTMLDivElement>) {
  const link = (event.target as Element).closest('a');
  if (!link || !event.currentTarget.contains(link)) return;
  event.preventDefault();
  const href = link.getAttribute('href') ?? '';
  if (event.type === 'click' && WEB_ADDRESS.test(href)) openUrl(href).catch(() => {});
}

export function MarkdownMessage({ text }: { text: string }) {
  const html = useMemo(() => renderMarkdown(text), [text]);
  return (
    <div
      className="md-view mistral-md"
      onClick={takeOverLink}
      onAuxClick={takeOverLink}
      dangerouslySetInnerHTML={{ __html: html }}
    />
  );
}
