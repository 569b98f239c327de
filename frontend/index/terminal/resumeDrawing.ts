import type { Terminal } from '@xterm/xterm';

// The widget stops drawing while its screen is hidden and waits for an intersection observer to say that it
// shows again; in the window's engine that word may not come after a tab is shown again, and the rows stay as
// they were when it was hidden while the output goes on. A shown session tells the widget itself, which then
// draws everything it missed. Reaches the widget's render service (not part of its public interface): when
// that is not found the widget is left as it is.
type RenderService = { _handleIntersectionChange?: (entry: { isIntersecting: boolean }) => void };

export function resumeDrawing(term: Terminal): void {
  const renderService = (term as unknown as { _core?: { _renderService?: RenderService } })._core?._renderService;
  renderService?._handleIntersectionChange?.({ isIntersecting: true });
}
