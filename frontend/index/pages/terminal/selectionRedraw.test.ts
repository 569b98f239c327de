import { describe, expect, test } from 'vitest';
import type { Terminal } from '@xterm/xterm';
import { onlyChangedSelections, skipEmptySelectionRedraws } from './selectionRedraw';

type Cell = [number, number] | undefined;
const none: [Cell, Cell] = [undefined, undefined];
const some: [Cell, Cell] = [
  [0, 1],
  [5, 1],
];
const other: [Cell, Cell] = [
  [2, 3],
  [7, 4],
];

describe('selection redraws', () => {
  test.each([
    { name: 'nothing selected, nothing drawn: every scroll skipped', asks: [none, none, none], drawn: [] },
    { name: 'a selection made is drawn', asks: [none, some], drawn: [some] },
    { name: 'a drawn selection is moved by a scroll', asks: [some, some, other], drawn: [some, some, other] },
    { name: 'a selection cleared is drawn away once, then skipped', asks: [some, none, none], drawn: [some, none] },
    { name: 'a selection made again after clearing', asks: [some, none, some], drawn: [some, none, some] },
    { name: 'half a selection counts as none', asks: [[[0, 1], undefined] as [Cell, Cell]], drawn: [] },
  ])('$name', ({ asks, drawn }) => {
    const seen: Array<[Cell, Cell]> = [];
    const redraw = onlyChangedSelections((start, end) => seen.push([start, end]));
    for (const [start, end] of asks) redraw(start, end, false);
    expect(seen).toEqual(drawn);
  });

  test('the render service is wrapped in place and keeps its own this', () => {
    const calls: unknown[] = [];
    const renderService = {
      name: 'render',
      handleSelectionChanged(this: { name: string }, start: Cell) {
        calls.push([this.name, start]);
      },
    };
    const term = { _core: { _renderService: renderService } } as unknown as Terminal;
    skipEmptySelectionRedraws(term);
    renderService.handleSelectionChanged(undefined);
    (renderService.handleSelectionChanged as (s: Cell, e: Cell, c: boolean) => void)([1, 1], [2, 1], false);
    expect(calls).toEqual([['render', [1, 1]]]);
  });

  test('a widget without that service is left alone', () => {
    expect(() => skipEmptySelectionRedraws({} as Terminal)).not.toThrow();
    expect(() => skipEmptySelectionRedraws({ _core: {} } as unknown as Terminal)).not.toThrow();
  });
});
