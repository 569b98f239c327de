// The chat: builds the context for each message, sends it with the conversation, and shows the answer as it
// streams in, with the waits and fallbacks as a status line.
import { useEffect, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { backendApi, type ChatMessage, type FileEntry } from '../../shared/backendApi';
import { listen } from '../../shared/bridge';
import { IconFolder, IconSend, IconSparkles } from '../../shared/icons';
import type { AiChunk, BackendEvents } from '../../shared/protocol';
import { contextBudget, serviceName } from './aiServices';
import { buildContext } from './buildContext';
import { scopeLabel, type ChatScope } from './chatScope';
import { MarkdownMessage } from './MarkdownMessage';
import { newRequestId } from './requestId';
import { failureText } from '../../shared/failureText';

export type ShownMessage = { role: 'user' | 'assistant'; content: string; via?: string; error?: true };

export type AiChatProps = { order: string[]; scope: ChatScope; tree: FileEntry[]; onChangeScope: () => void };

// What goes back to the service: every message but the errors, with the members it has.
function historyOf(messages: ShownMessage[]): ChatMessage[] {
  return messages
    .filter((m) => !m.error)
    .map(({ role, content, via }) => (via === undefined ? { role, content } : { role, content, via }));
}

function appendDelta(messages: ShownMessage[], { delta, provider }: AiChunk): ShownMessage[] {
  const last = messages.at(-1);
  if (last && last.role === 'assistant' && !last.error) {
    return [...messages.slice(0, -1), { ...last, content: last.content + delta }];
  }
  return [...messages, { role: 'assistant', content: delta, via: provider }];
}

export function AiChat({ order, scope, tree, onChangeScope }: AiChatProps) {
  const [messages, setMessages] = useState<ShownMessage[]>([]);
  const [input, setInput] = useState('');
  const [busy, setBusy] = useState(false);
  const [status, setStatus] = useState<string | null>(null);
  // The handlers are made once, on mount; they read the current request here, never a value they closed over.
  const requestId = useRef<string | null>(null);
  const stopReading = useRef<(() => void) | null>(null);
  const end = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let mounted = true;
    const unsubscribers: Array<() => void> = [];
    const subscribe = <E extends 'ai-chunk' | 'ai-wait' | 'ai-fallback'>(
      event: E,
      handle: (payload: BackendEvents[E]) => void,
    ) => {
      listen(event, ({ payload }) => {
        if (payload.id === requestId.current) handle(payload);
      }).then(
        (off) => (mounted ? unsubscribers.push(off) : off()),
        () => {},
      );
    };
    // The first piece of an answer is shown at once; later pieces are rendered in batches.
    let answering: string | null = null;
    subscribe('ai-chunk', (chunk) => {
      const show = () => {
        setStatus(null);
        setMessages((shown) => appendDelta(shown, chunk));
      };
      if (answering === chunk.id) return show();
      answering = chunk.id;
      flushSync(show);
    });
    subscribe('ai-wait', ({ provider, seconds }) => setStatus(`${provider} is busy, retrying in ${seconds}s…`));
    subscribe('ai-fallback', ({ from, to }) => setStatus(`${from} didn't work, trying ${to}…`));
    return () => {
      mounted = false;
      unsubscribers.forEach((off) => off());
    };
  }, []);

  useEffect(() => {
    end.current?.scrollIntoView?.({ block: 'end' });
  }, [messages, status]);

  const send = async () => {
    const text = input.trim();
    if (!text || busy) return;
    const history = [...historyOf(messages), { role: 'user' as const, content: text }];
    setMessages((shown) => [...shown, { role: 'user', content: text }]);
    setInput('');
    setBusy(true);
    const id = newRequestId();
    requestId.current = id;
    setStatus(scope.kind === 'none' ? 'Thinking…' : 'Reading your class…');
    try {
      // Stop while the files are read ends the send here: nothing of the class goes to a service.
      const stopped = new Promise<null>((resolve) => (stopReading.current = () => resolve(null)));
      const onStatus = (line: string) => {
        if (requestId.current === id) setStatus(line);
      };
      const context = await Promise.race([buildContext(scope, tree, contextBudget(order), onStatus), stopped]);
      stopReading.current = null;
      if (context === null) return;
      setStatus(`Asking ${serviceName(order[0])}…`);
      await backendApi.aiChat(order, id, history, context);
    } catch (failure) {
      setMessages((shown) => [...shown, { role: 'assistant', content: failureText(failure), error: true }]);
    } finally {
      stopReading.current = null;
      requestId.current = null;
      setBusy(false);
      setStatus(null);
    }
  };

  const stop = () => {
    const id = requestId.current;
    if (!id) return;
    backendApi.aiCancel(id).catch(() => {});
    stopReading.current?.();
  };

  const label = scopeLabel(scope);
  return (
    <>
      <div className="mistral-bar">
        <span className="mistral-scope">
          <IconFolder size={12} /> {label}
        </span>
        <button type="button" className="chip" disabled={busy} onClick={onChangeScope}>
          Change
        </button>
        {messages.length > 0 && (
          <button type="button" className="chip" disabled={busy} onClick={() => setMessages([])}>
            New chat
          </button>
        )}
      </div>
      <div className="mistral-messages">
        {messages.length === 0 && (
          <div className="mistral-empty">
            <IconSparkles size={22} />
            <p>
              {scope.kind === 'none'
                ? 'Ask anything.'
                : `Ask about ${label}: "what's due this week?", "explain chapter 3", "help me start problem 2".`}
            </p>
          </div>
        )}
        {messages.map((message, i) => (
          <div key={i} className={`mistral-msg ${message.role}${message.error ? ' err' : ''}`}>
            {message.role === 'assistant' && !message.error ? <MarkdownMessage text={message.content} /> : message.content}
            {message.via && <div className="mistral-via">via {message.via}</div>}
          </div>
        ))}
        {status && <div className="mistral-status">{status}</div>}
        <div ref={end} />
      </div>
      <div className="composer">
        <input
          className="composer-input"
          placeholder="Message your free AI…"
          value={input}
          onChange={(e) => setInput(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') void send();
          }}
        />
        {busy ? (
          <button type="button" className="btn sm" onClick={stop}>
            Stop
          </button>
        ) : (
          <button type="button" className="composer-send" aria-label="Send" onClick={() => void send()}>
            <IconSend size={16} />
          </button>
        )}
      </div>
    </>
  );
}
