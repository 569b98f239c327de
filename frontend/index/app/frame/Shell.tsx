import type { ComponentType } from 'react';
import { CalendarTab } from '../../pages/calendar/CalendarTab';
import { DashboardTab } from '../../pages/dashboard/DashboardTab';
import { DocumentsTab } from '../../pages/documents/DocumentsTab';
import { SettingsPage } from '../../pages/settings/SettingsPage';
import type { Config } from '../../shared/config';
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

const TAB_PAGES: Record<TabId, ComponentType> = {
  dashboard: DashboardTab,
  calendar: CalendarTab,
  todo: TodoTab,
  documents: DocumentsTab,
  study: StudyTab,
  agents: TerminalTab,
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

  return (
    <div className="app-shell">
      <BackgroundArt />
      <Masthead
        pageName={pageNameOf(tab, extraPage)}
        settingsOpen={extraPage === 'settings'}
        onHelp={startGuidedTour}
        onToggleSettings={() => toggle('settings')}
      />
      <UpdateBanner />
      <WhatsNewModal />
      <div className="app-body">
        <Sidebar
          tabs={listedTabs(config)}
          activeTab={extraPage === null ? tab : null}
          workspaceDir={config.workspaceDir}
          onSelectTab={onSelectTab}
          onChangeFolder={() => setExtraPage(() => 'settings')}
          onToggleChooser={() => toggle('chooser')}
        />
        <main className="tab-content">
          <div className={pageClass(extraPage === 'settings')} data-page="settings">
            <SettingsPage onReplayTour={startGuidedTour} />
          </div>
          <div className={pageClass(extraPage === 'chooser')} data-page="chooser">
            <SkinChooser />
          </div>
          {TABS.map(({ id }) => {
            const Page = TAB_PAGES[id];
            return (
              <div key={id} className={pageClass(extraPage === null && tab === id)} data-page={id}>
                <Page />
              </div>
            );
          })}
        </main>
      </div>
      <FilmGrain />
    </div>
  );
}
