import { driver, type DriveStep } from 'driver.js';
import 'driver.js/dist/driver.css';
import type { TabId } from '../../shared/tabId';
import { tourAnchor } from './tourAnchor';
import { tourIllustration } from './tourIllustration';
import { listenToTourKeys } from './tourKeys';
import { TOUR_STEPS } from './tourSteps';

export type TourOptions = { setTab: (id: TabId) => void; onDone: () => void };

export function startTour({ setTab, onDone }: TourOptions): void {
  const steps: DriveStep[] = TOUR_STEPS.map(({ anchor, tab, illustration, title, text }) => ({
    // driver.js centres the popover when the function gives no element.
    element: (() => tourAnchor(anchor)) as () => Element,
    popover: { title, description: `${tourIllustration(illustration)}<p>${text}</p>`, side: 'bottom', align: 'start' },
    ...(tab ? { onHighlightStarted: () => setTab(tab) } : {}),
  }));

  const tour = driver({
    showProgress: true,
    progressText: '{{current}} of {{total}}',
    nextBtnText: 'Next',
    prevBtnText: 'Back',
    doneBtnText: 'Done',
    allowClose: true,
    // The colour carries its own strength; the library's default opacity would weaken it further.
    overlayColor: 'rgba(20,18,16,0.72)',
    overlayOpacity: 1,
    stagePadding: 6,
    stageRadius: 0,
    popoverClass: 'quorvella-tour',
    allowKeyboardControl: false,
    steps,
    // Every way out (Done, the close button, the overlay, Escape) ends here. The library calls its
    // onDestroyed only once a step has finished moving into place, so the end is not left to it.
    onDestroyStarted: () => end(),
  });
  const end = () => {
    if (!tour.isActive()) return;
    tour.destroy();
    stopKeys();
    setTab('dashboard');
    onDone();
  };
  const stopKeys = listenToTourKeys(tour, end);
  tour.drive();
}
