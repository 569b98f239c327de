import type { Driver } from 'driver.js';

const MOVES: Record<string, 'next' | 'previous'> = { ArrowRight: 'next', ArrowLeft: 'previous' };

// A text field keeps its arrow keys.
const inField = (target: EventTarget | null) =>
  target instanceof HTMLElement && (target.isContentEditable || target.closest('input, textarea, select') !== null);

// The tour's keys. The library's own key handling drops a key pressed while a step moves into place; here
// every press moves the tour at once, from the step it is moving to. Escape calls `end`. Answers the
// function that removes the listener.
export function listenToTourKeys(tour: Driver, end: () => void): () => void {
  const onKey = (event: KeyboardEvent) => {
    if (event.defaultPrevented || inField(event.target) || !tour.isActive()) return;
    if (event.key === 'Escape') end();
    else if (MOVES[event.key] === 'next') tour.moveNext();
    else if (MOVES[event.key] === 'previous' && tour.hasPreviousStep()) tour.movePrevious();
  };
  window.addEventListener('keyup', onKey);
  return () => window.removeEventListener('keyup', onKey);
}
