import type { Terminal } from '@xterm/xterm';

// The widget asks for a selection redraw after every scroll, and its DOM renderer answers each one by
// rebuilding every row, a second time in the same frame as the scroll's own redraw. With no selection drawn
// and none to draw that rebuild changes nothing, so it is skipped; a selection made, moved or cleared is
// drawn as before. Reaches the widget's render service (not part of its public interface): when that is not
// found the widget is left as it is.
type Cell = [number, number] | undefined;
type SelectionRedraw = (start: Cell, end: Cell, columnSelectMode: boolean) => void;
type RenderService = { handleSelectionChanged?: SelectionRedraw };

export function skipEmptySelectionRedraws(term: Terminal): void {
  const renderService = (term as unknown as { _core?: { _renderService?: RenderService } })._core?._renderService;
  if (typeof renderService?.handleSelectionChanged !== 'function') return;
  renderService.handleSelectionChanged = onlyChangedSelections(renderService.handleSelectionChanged.bind(renderService));
}

export function onlyChangedSelections(redraw: SelectionRedraw): SelectionRedraw {
  let drawn = false;
  return (start, end, columnSelectMode) => {
    const selecting = Boolean(start && end);
    if (!selecting && !drawn) return;
    drawn = selecting;
    redraw(start, end, columnSelectMode);
  };
}
