// The Terminal tab's list of shells: page-side keys, one per tab, never reused.
export const MAX_SHELLS = 5;

export type ShellTabs = { keys: number[]; active: number; counter: number };

export const INITIAL_SHELL_TABS: ShellTabs = { keys: [0], active: 0, counter: 1 };

export const shellLabel = (position: number) => `Shell ${position + 1}`;

export function addShell(tabs: ShellTabs): ShellTabs {
  if (tabs.keys.length >= MAX_SHELLS) return tabs;
  const key = tabs.counter;
  return { keys: [...tabs.keys, key], active: key, counter: key + 1 };
}

// The tab now at the closed one's position becomes active, or the last one; the last remaining tab is
// replaced by a fresh one, which starts a new shell.
export function closeShell(tabs: ShellTabs, key: number): ShellTabs {
  const at = tabs.keys.indexOf(key);
  if (at < 0) return tabs;
  const keys = tabs.keys.filter((k) => k !== key);
  if (keys.length === 0) return { keys: [tabs.counter], active: tabs.counter, counter: tabs.counter + 1 };
  const active = tabs.active === key ? keys[Math.min(at, keys.length - 1)] : tabs.active;
  return { ...tabs, keys, active };
}
