// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { findGame, GAME_LIST } from './games';
import { findSkin, PRESS, SKINS } from './skins';

// Worked out by hand with exact fractions, half up.
const SUNBURST = [
  ['--bg', '#fdf1e3'],
  ['--bg-deep', '#ece0d1'],
  ['--surface', '#fffaf3'],
  ['--surface-2', '#fef5ea'],
  ['--surface-hover', '#eee8e0'],
  ['--text', '#2b1a08'],
  ['--text-dim', '#665645'],
  ['--text-faint', '#948676'],
  ['--border', '#2b1a08'],
  ['--border-soft', 'rgba(43, 26, 8, 0.22)'],
  ['--border-hair', 'rgba(43, 26, 8, 0.12)'],
  ['--red', '#e8590c'],
  ['--red-deep', '#be490a'],
  ['--red-wash', 'rgba(232, 89, 12, 0.1)'],
  ['--y2k', '#1f7a8c'],
  ['--y2k-ice', '#84b6c0'],
  ['--y2k-wash', 'rgba(31, 122, 140, 0.1)'],
  ['--accent', '#2b1a08'],
  ['--accent-soft', 'rgba(43, 26, 8, 0.08)'],
  ['--accent-strong', '#2b1a08'],
  ['--accent-ink', '#fffaf3'],
  ['--gridline', '#ded1c2'],
  ['--good', '#2c7326'],
  ['--shadow-hard', '4px 4px 0 #2b1a08'],
  ['--shadow-hard-sm', '3px 3px 0 #2b1a08'],
];

const CARBON = [
  ['--bg', '#15140f'],
  ['--bg-deep', '#0e0d0a'],
  ['--surface', '#1e1c16'],
  ['--surface-2', '#191812'],
  ['--surface-hover', '#2f2d27'],
  ['--text', '#f1efe6'],
  ['--text-dim', '#b3b2aa'],
  ['--text-faint', '#83827b'],
  ['--border', '#a4a29b'],
  ['--border-soft', 'rgba(241, 239, 230, 0.22)'],
  ['--border-hair', 'rgba(241, 239, 230, 0.16)'],
  ['--red', '#ff5a3c'],
  ['--red-deep', '#d14a31'],
  ['--red-wash', 'rgba(255, 90, 60, 0.16)'],
  ['--y2k', '#6ea8ff'],
  ['--y2k-ice', '#8bb9ff'],
  ['--y2k-wash', 'rgba(110, 168, 255, 0.16)'],
  ['--accent', '#f1efe6'],
  ['--accent-soft', 'rgba(241, 239, 230, 0.08)'],
  ['--accent-strong', '#f1efe6'],
  ['--accent-ink', '#100f0b'],
  ['--gridline', '#36352f'],
  ['--good', '#4ade80'],
  ['--shadow-hard', '4px 4px 0 rgba(241, 239, 230, 0.35)'],
  ['--shadow-hard-sm', '3px 3px 0 rgba(241, 239, 230, 0.35)'],
];

describe('skins', () => {
  test.each([
    ['sunburst', SUNBURST],
    ['carbon', CARBON],
  ])('%s: all 25 properties, in order', (id, expected) => {
    expect(Object.entries(findSkin(id).vars)).toEqual(expected);
  });

  test('thirteen skins in display order, three of them dark, each with 25 properties', () => {
    expect(SKINS.map((skin) => skin.id)).toEqual([
      'press', 'sunburst', 'bloom', 'butter', 'meadow', 'mist', 'lilac', 'punch', 'electric', 'zest', 'carbon', 'obsidian', 'moss',
    ]);
    expect(SKINS.filter((skin) => skin.dark).map((skin) => skin.id)).toEqual(['carbon', 'obsidian', 'moss']);
    expect(SKINS.filter((skin) => 'dark' in skin && !skin.dark)).toEqual([]);
    for (const skin of SKINS) expect(Object.keys(skin.vars)).toEqual(SUNBURST.map(([name]) => name));
  });

  test("the games get Press's computed palette, not the style sheet's", () => {
    expect(PRESS.pal).toEqual({ bg: '#efece2', ink: '#131210', accent: '#bc2016', accent2: '#4f6fd0', faint: '#817f79', grid: '#cecbc3' });
    expect(findSkin('carbon').pal).toEqual({
      bg: '#15140f', ink: '#f1efe6', accent: '#ff5a3c', accent2: '#6ea8ff', faint: '#83827b', grid: '#36352f',
    });
  });

  test.each([
    ['sunburst', 'sunburst'],
    ['moss', 'moss'],
    ['Press', 'press'],
    ['SUNBURST', 'press'],
    ['', 'press'],
    [undefined, 'press'],
    [null, 'press'],
  ])('findSkin(%j) is %s', (id, found) => {
    expect(findSkin(id).id).toBe(found);
  });

  test.each([
    ['flap', 'Flap'],
    ['serpent', 'Serpent'],
    ['tetris', 'The Climb'],
    ['Climb', 'The Climb'],
    [undefined, 'The Climb'],
  ])('findGame(%j) is %s', (id, name) => {
    expect(findGame(id).name).toBe(name);
  });

  test('the games in chooser order', () => {
    expect(GAME_LIST.map((game) => game.id)).toEqual(['climb', 'serpent', 'dodge', 'flap']);
  });
});
