import type { ReactNode } from 'react';
import { ArcadeBox } from '../../features/arcade/ArcadeBox';
import { IconCube, IconGamepad, IconTerminal } from '../../shared/icons';
import type { TabId } from '../../shared/tabId';
import { tabTourAnchor, type TabDef } from '../tabs';

export type SidebarProps = {
  tabs: TabDef[];
  activeTab: TabId | null;
  workspaceDir: string | null;
  onSelectTab: (id: TabId) => void;
  onChangeFolder: () => void;
  onToggleChooser: () => void;
};

function SideBox({ title, icon, className, tour, children }: {
  title: string;
  icon: ReactNode;
  className?: string;
  tour?: string;
  children: ReactNode;
}) {
  return (
    <section className={className ? `side-box ${className}` : 'side-box'} data-tour={tour}>
      <header className="side-box-header">
        {icon}
        <span>{title}</span>
      </header>
      {children}
    </section>
  );
}

export function Sidebar({ tabs, activeTab, workspaceDir, onSelectTab, onChangeFolder, onToggleChooser }: SidebarProps) {
  return (
    <aside className="sidebar">
      <SideBox title="Contents" icon={<IconTerminal size={13} />}>
        <nav className="side-box-body nav-list" data-tour="nav">
          {tabs.map(({ id, label, icon: TabIcon }) => (
            <button
              key={id}
              type="button"
              className={id === activeTab ? 'nav-item active' : 'nav-item'}
              data-tour={tabTourAnchor(id)}
              onClick={() => onSelectTab(id)}
            >
              <TabIcon size={15} />
              <span>{label}</span>
            </button>
          ))}
        </nav>
      </SideBox>
      <SideBox title="Workspace" icon={<IconCube size={13} />}>
        <div className="side-box-body">
          <code className="ws-path">{workspaceDir}</code>
          <button type="button" className="linkish sm" onClick={onChangeFolder}>
            Change folder
          </button>
        </div>
      </SideBox>
      <SideBox title="Study Break" icon={<IconGamepad size={13} />} className="arcade-box" tour="arcade">
        <div className="side-box-body arcade-box-body">
          <ArcadeBox onChoose={onToggleChooser} />
        </div>
      </SideBox>
    </aside>
  );
}
