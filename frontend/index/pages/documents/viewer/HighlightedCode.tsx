import { useMemo } from 'react';
import { highlightCode, lineCount } from './highlight';

export function HighlightedCode({ text, ext }: { text: string; ext: string }) {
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
