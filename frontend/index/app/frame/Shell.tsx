import { useRef, useState, type ComponentType } from 'react';
import { CalendarTab } from '../../pages/calendar/CalendarTab';
import { DashboardTab } from '../../pages/dashboard/DashboardTab';
import { DocumentsTab } from '../../pages/documents/DocumentsTab';
import { SettingsPage } from '../../pages/settings/SettingsPage';
import type { Config } from '../../shared/config';
import { FaultBoundary } from '../../shared/FaultBoundary';
import type { TabId } from '../../shared/tabId';
import { SkinChooser } from '../../pages/skins/SkinChooser';
import { StudyTab } from '../../pages/study/StudyTab';
import { listedTabs, TABS } from '../tabs';
import { TerminalTab } from '../../pages/terminal/TerminalTab';
import { TodoTab } from '../../pages/todo/TodoTab';
import { WhatsNewModal } from '../../features/tour/WhatsNewModal';
import { UpdateBanner } from '../../features/update/UpdateBanner';
import { BackgroundArt, FilmGrain } from './BackgroundArt';
import { Masthead } from './Masthead';
import { Sidebar } from './Sidebar';

// The Terminal's page is given its callback below.
const TAB_PAGES: Record<Exclude<TabId, 'agents'>, ComponentType> = {
  dashboard: DashboardTab,
  calendar: CalendarTab,
  todo: TodoTab,
  documents: DocumentsTab,
  study: StudyTab,
};

export type ExtraPage = 'settings' | 'chooser' | null;

type ShellProps = {
  config: Config;
  tab: TabId;
  extraPage: ExtraPage;
  onSelectTab: (id: TabId) => void;
  setExtraPage: (update: (open: ExtraPage) => ExtraPage) => void;
  startGuidedTour: () => void;
};

function pageNameOf(tab: TabId, extraPage: ExtraPage): string {
  if (extraPage === 'settings') return 'Settings';
  if (extraPage === 'chooser') return 'Arcade';
  return TABS.find((entry) => entry.id === tab)?.label ?? 'Local Edition';
}

export function Shell({ config, tab, extraPage, onSelectTab, setExtraPage, startGuidedTour }: ShellProps) {
  const toggle = (page: Exclude<ExtraPage, null>) => setExtraPage((open) => (open === page ? null : page));
  const pageClass = (visible: boolean) => (visible ? 'tab-page active' : 'tab-page');
  const [freeAiOpened, setFreeAiOpened] = useState(false);
  const panel = useRef<HTMLElement>(null);

  return (
    <div className="app-shell">
      <BackgroundArt panel={panel} />
      <Masthead
        pageName={pageNameOf(tab, extraPage)}
        settingsOpen={extraPage === 'settings'}
        onHelp={startGuidedTour}
        onToggleSettings={() => toggle('settings')}
      />
      <FaultBoundary what="The update check">
        <UpdateBanner />
      </FaultBoundary>
      <FaultBoundary what="What's new">
        <WhatsNewModal />
      </FaultBoundary>
      <div className="app-body">
        <Sidebar
          tabs={listedTabs(config, freeAiOpened)}
          activeTab={extraPage === null ? tab : null}
          workspaceDir={config.workspaceDir}
          onSelectTab={onSelectTab}
          onChangeFolder={() => setExtraPage(() => 'settings')}
          onToggleChooser={() => toggle('chooser')}
        />
        <main className="tab-content" ref={panel}>
          <div className={pageClass(extraPage === 'settings')} data-page="settings">
            <FaultBoundary what="Settings">
              <SettingsPage onReplayTour={startGuidedTour} />
            </FaultBoundary>
          </div>
          <div className={pageClass(extraPage === 'chooser')} data-page="chooser">
            <FaultBoundary what="The arcade">
              <SkinChooser />
            </FaultBoundary>
          </div>
          {TABS.map(({ id, label }) => {
            const Page = id === 'agents' ? null : TAB_PAGES[id];
            return (
              <div key={id} className={pageClass(extraPage === null && tab === id)} data-page={id}>
                <FaultBoundary what={label}>
                  {Page ? (
                    <Page />
                  ) : (
                    <TerminalTab shown={extraPage === null && tab === id} onFreeAiOpened={() => setFreeAiOpened(true)} />
                  )}
                </FaultBoundary>
              </div>
            );
          })}
        </main>
      </div>
      <FilmGrain />
    </div>
  );
}
