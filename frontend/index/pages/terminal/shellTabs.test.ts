// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { addShell, closeShell, INITIAL_SHELL_TABS, MAX_SHELLS, shellLabel, type ShellTabs } from './shellTabs';

const tabs = (keys: number[], active: number, counter: number): ShellTabs => ({ keys, active, counter });

describe('shell tabs', () => {
  test.each<[string, ShellTabs, ShellTabs]>([
    ['a new tab takes the next key and becomes active', tabs([0], 0, 1), tabs([0, 1], 1, 2)],
    ['keys are never reused', tabs([0, 3], 0, 4), tabs([0, 3, 4], 4, 5)],
    ['no sixth tab', tabs([0, 1, 2, 3, 4], 2, 5), tabs([0, 1, 2, 3, 4], 2, 5)],
  ])('add: %s', (_, before, after) => {
    expect(addShell(before)).toEqual(after);
  });

  test.each<[string, ShellTabs, number, ShellTabs]>([
    ['the active middle one: the next one takes its place', tabs([0, 1, 2], 1, 3), 1, tabs([0, 2], 2, 3)],
    ['the active last one: the new last one', tabs([0, 1, 2], 2, 3), 2, tabs([0, 1], 1, 3)],
    ['the active first one', tabs([0, 1, 2], 0, 3), 0, tabs([1, 2], 1, 3)],
    ['an inactive one: the active key stays', tabs([0, 1, 2], 2, 3), 0, tabs([1, 2], 2, 3)],
    ['a key not in the list: nothing', tabs([0, 1], 1, 2), 7, tabs([0, 1], 1, 2)],
    ['the only one (its shell ended): a fresh key', tabs([4], 4, 5), 4, tabs([5], 5, 6)],
  ])('close: %s', (_, before, key, after) => {
    expect(closeShell(before, key)).toEqual(after);
  });

  test('labels count positions from 1, so they renumber when a tab before them closes', () => {
    const three = addShell(addShell(INITIAL_SHELL_TABS));
    const closed = closeShell(three, 1);
    expect(closed.keys.map((_, at) => shellLabel(at))).toEqual(['Shell 1', 'Shell 2']);
    expect(closed.active).toBe(2);
    expect(MAX_SHELLS).toBe(5);
  });

  test('the initial list is one tab, key 0, with the counter at 1', () => {
    expect(INITIAL_SHELL_TABS).toEqual(tabs([0], 0, 1));
  });
});
