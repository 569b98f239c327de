import type { ComponentType } from 'react';
import type { Config } from '../shared/config';
import { IconCalendar, IconChecklist, IconDocText, IconHouse, IconMortarboard, IconTerminal, type IconProps } from '../shared/icons';
import type { TabId } from '../shared/tabId';

export type TabDef = { id: TabId; label: string; icon: ComponentType<IconProps> };

export const TABS: readonly TabDef[] = [
  { id: 'dashboard', label: 'Dashboard', icon: IconHouse },
  { id: 'calendar', label: 'Calendar', icon: IconCalendar },
  { id: 'todo', label: 'To-Do', icon: IconChecklist },
  { id: 'documents', label: 'Documents', icon: IconDocText },
  { id: 'study', label: 'Study', icon: IconMortarboard },
  { id: 'agents', label: 'Terminal', icon: IconTerminal },
];

// The Terminal entry is listed for terminal users and for users of the free AI services, also for one who
// opened the free-AI panel in this run: the panel needs no terminal. Its page stays mounted either way.
export function listedTabs(config: Pick<Config, 'terminalEnabled' | 'aiChoice'>, freeAiOpened = false): TabDef[] {
  return TABS.filter(
    (tab) => tab.id !== 'agents' || config.terminalEnabled || config.aiChoice === 'free' || freeAiOpened,
  );
}

export function tabTourAnchor(id: TabId): string {
  return id === 'agents' ? 'tab-terminal' : `tab-${id}`;
}
