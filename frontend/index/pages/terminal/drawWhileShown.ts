import type { Terminal } from '@xterm/xterm';

// The widget stops drawing while an intersection observer says its screen is hidden. In the window's engine
// that word can come late, after the tab has been shown again, or the word that it shows may not come at all:
// the rows then stay as they were while the output goes on. So a report of "hidden" counts only while the
// surface is really not displayed, and a session that is shown says so itself; the widget then draws what it
// missed. Reaches the widget's render service (not part of its public interface): when that is not found the
// widget is left as it is.
type Entry = { isIntersecting?: boolean; intersectionRatio?: number };
type RenderService = { _handleIntersectionChange?: (entry: Entry) => void };

export function drawWhileShown(term: Terminal, surface: HTMLElement): () => void {
  const renderService = (term as unknown as { _core?: { _renderService?: RenderService } })._core?._renderService;
  const handle = renderService?._handleIntersectionChange?.bind(renderService);
  if (!renderService || !handle) return () => {};
  const shown = () => surface.getClientRects().length > 0;
  renderService._handleIntersectionChange = (entry) => handle(shown() ? { isIntersecting: true } : entry);
  return () => handle({ isIntersecting: true });
}
