import { useCallback, useEffect, useEffectEvent, useRef } from 'react';
import { useConfig } from '../shared/configContext';
import { backendApi } from '../shared/backendApi';
import type { TabId } from '../shared/tabId';
import { startTour } from '../features/tour/startTour';

const TOUR_DELAY_MS = 300;

type TourFrame = {
  setTab: (id: TabId) => void;
  closeExtraPages: () => void;
};

// One tour at a time: the guard is set from the start request until the tour reports its end.
export function useTourStarter({ setTab, closeExtraPages }: TourFrame): () => void {
  const { config, refresh } = useConfig();
  const running = useRef(false);

  const startGuidedTour = useCallback(() => {
    if (running.current) return;
    running.current = true;
    closeExtraPages();
    setTab('dashboard');
    window.setTimeout(() => {
      startTour({
        setTab,
        onDone: () => {
          running.current = false;
          // Not caught: a failure leaves tutorialComplete false, so the tour comes back next launch.
          void backendApi.patchConfig({ tutorialComplete: true }).then(() => refresh());
        },
      });
    }, TOUR_DELAY_MS);
  }, [setTab, closeExtraPages, refresh]);

  // Only a change of the two flags fires the rule, not a new startGuidedTour.
  const startTourOnFlags = useEffectEvent(startGuidedTour);
  const setupComplete = config?.setupComplete;
  const tutorialComplete = config?.tutorialComplete;
  useEffect(() => {
    if (setupComplete === true && tutorialComplete === false) startTourOnFlags();
  }, [setupComplete, tutorialComplete]);

  return startGuidedTour;
}
