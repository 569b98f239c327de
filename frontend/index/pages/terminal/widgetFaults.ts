import type { Terminal } from '@xterm/xterm';

// The widget parses each chunk inside its own write queue, and a handler that throws there stops the queue
// for good: no later chunk is drawn and no write reports itself done. The parse is wrapped so that a throw
// is reported, the parser returns to its ground state (the rest of that chunk is lost) and the queue goes on
// with the next chunk. Reaches the widget's input handler (not part of its public interface): when that is
// not found the widget is left as it is.
type Parse = (data: string | Uint8Array, promiseResult?: boolean) => unknown;
type InputHandler = { parse?: Parse; _parser?: { reset?: () => void } };

export function catchWidgetFaults(term: Terminal, onFault: (error: unknown) => void): void {
  const handler = (term as unknown as { _core?: { _inputHandler?: InputHandler } })._core?._inputHandler;
  if (typeof handler?.parse !== 'function') return;
  const parse = handler.parse.bind(handler);
  handler.parse = (data, promiseResult) => {
    try {
      return parse(data, promiseResult);
    } catch (error) {
      handler._parser?.reset?.();
      onFault(error);
      return undefined;
    }
  };
}
