import type { TabId } from '../shared/tabId';

export type TourOptions = { setTab: (id: TabId) => void; onDone: () => void };

// Stands in for the guided tour: it ends at once, the way every tour ends.
export function startTour({ setTab, onDone }: TourOptions): void {
  setTab('dashboard');
  onDone();
}
