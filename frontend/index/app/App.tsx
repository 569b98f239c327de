import { useCallback, useState } from 'react';
import { useConfig } from '../shared/configContext';
import { BootSplash } from './frame/BootSplash';
import { Shell, type ExtraPage } from './frame/Shell';
import { useStillWhileInactive } from './frame/useWindowActive';
import type { TabId } from '../shared/tabId';
import { useTourStarter } from './useTourStarter';
import { SetupWizard } from '../pages/wizard/SetupWizard';

export function App() {
  const { config } = useConfig();
  const [tab, setTab] = useState<TabId>('dashboard');
  // At most one extra page is open, so one value holds both flags.
  const [extraPage, setExtraPage] = useState<ExtraPage>(null);
  const closeExtraPages = useCallback(() => setExtraPage(null), []);
  const startGuidedTour = useTourStarter({ setTab, closeExtraPages });
  useStillWhileInactive();

  if (!config) return <BootSplash />;
  if (!config.setupComplete) return <SetupWizard onFinish={startGuidedTour} />;
  return (
    <Shell
      config={config}
      tab={tab}
      extraPage={extraPage}
      onSelectTab={(id) => {
        setExtraPage(null);
        setTab(id);
      }}
      setExtraPage={setExtraPage}
      startGuidedTour={startGuidedTour}
    />
  );
}
