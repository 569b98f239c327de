import { Terminal } from '@xterm/xterm';
import { describe, expect, test } from 'vitest';
import { catchWidgetFaults } from './widgetFaults';

const written = (term: Terminal, chunk: string) => new Promise<void>((done) => term.write(chunk, done));
const line = (term: Terminal, row: number) => term.buffer.active.getLine(row)?.translateToString(true) ?? '';

// The real widget, not opened: parsing and its write queue need no screen.
describe('faults in the widget', () => {
  // Unguarded, the throw would stop the widget's write queue: neither `after` nor the write callbacks would come.
  test('a handler that throws is reported, and the chunks after it are still processed and drawn', async () => {
    const term = new Terminal({ allowProposedApi: true });
    const faults: unknown[] = [];
    catchWidgetFaults(term, (error) => faults.push(error));
    term.parser.registerCsiHandler({ final: 'x' }, () => {
      throw new ReferenceError('t is not defined');
    });
    await written(term, 'before\r\n\x1b[1x');
    await written(term, 'after\r\n');
    expect(faults.map(String)).toEqual(['ReferenceError: t is not defined']);
    expect([line(term, 0), line(term, 1)]).toEqual(['before', 'after']);
    term.dispose();
  });

});
