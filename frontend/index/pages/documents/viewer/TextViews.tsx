// The read-only views of a text file: table, rendered Markdown, raw text and highlighted code. The Markdown
// reader and the highlighter are loaded when first used.
import { lazy, Suspense, useMemo } from 'react';
import { separatorFor, splitTable } from './tableText';

const RenderedMarkdown = lazy(() => import('./RenderedMarkdown').then((m) => ({ default: m.RenderedMarkdown })));
const HighlightedCode = lazy(() => import('./HighlightedCode').then((m) => ({ default: m.HighlightedCode })));
const loading = <div className="viewer-loading">Loading…</div>;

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

export const MarkdownView = ({ text }: { text: string }) => (
  <Suspense fallback={loading}>
    <RenderedMarkdown text={text} />
  </Suspense>
);

export const RawText = ({ text }: { text: string }) => <pre className="code-view">{text}</pre>;

export const CodeView = ({ text, ext }: { text: string; ext: string }) => (
  <Suspense fallback={loading}>
    <HighlightedCode text={text} ext={ext} />
  </Suspense>
);
