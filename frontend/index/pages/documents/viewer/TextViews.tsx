// The read-only views of a text file: table, rendered Markdown, raw text and highlighted code.
import { useMemo } from 'react';
import { markdownToHtml } from '../../../shared/markdownSections';
import { highlightCode, lineCount } from './highlight';
import { sanitizeHtml } from '../../../shared/renderedHtml';
import { handleLinkClick } from './safeHtml';
import { separatorFor, splitTable } from './tableText';

export function CsvTable({ text, ext }: { text: string; ext: string }) {
  const rows = useMemo(() => splitTable(text, separatorFor(ext)), [text, ext]);
  const [header, ...body] = rows;
  return (
    <div className="csv-wrap">
      <table className="csv-table">
        {header && (
          <thead>
            <tr>
              {header.map((cell, i) => (
                <th key={i}>{cell}</th>
              ))}
            </tr>
          </thead>
        )}
        <tbody>
          {body.map((row, r) => (
            <tr key={r}>
              {row.map((cell, i) => (
                <td key={i}>{cell}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

export function MarkdownView({ text }: { text: string }) {
  const html = useMemo(() => sanitizeHtml(markdownToHtml(text)), [text]);
  return <div className="doc-view md-view" onClick={handleLinkClick} dangerouslySetInnerHTML={{ __html: html }} />;
}

export const RawText = ({ text }: { text: string }) => <pre className="code-view">{text}</pre>;

export function CodeView({ text, ext }: { text: string; ext: string }) {
  const html = useMemo(() => highlightCode(text, ext), [text, ext]);
  const gutter = useMemo(() => Array.from({ length: lineCount(text) }, (_, i) => i + 1).join('\n'), [text]);
  return (
    <div className="code-scroll">
      <pre className="code-gutter" aria-hidden="true">
        {gutter}
      </pre>
      <pre className="code-view with-gutter">
        <code className="hljs" dangerouslySetInnerHTML={{ __html: html }} />
      </pre>
    </div>
  );
}
