import { mixColor, rgbaString } from './colors';

export type GamePalette = { bg: string; ink: string; accent: string; accent2: string; faint: string; grid: string };

type SkinColours = { id: string; name: string; bg: string; surface: string; text: string; accent: string; accent2: string; dark?: true };

export type Skin = SkinColours & { vars: Record<string, string>; pal: GamePalette };

const BLACK = '#000000';
const WHITE = '#ffffff';

// The 25 page properties of one skin, in the order they are applied.
export function skinVars({ bg, surface, text, accent, accent2, dark }: SkinColours): Record<string, string> {
  const lightOr = (light: string, darkValue: string) => (dark ? darkValue : light);
  const shadow = lightOr(text, rgbaString(text, 0.35));
  return {
    '--bg': bg,
    '--bg-deep': lightOr(mixColor(bg, text, 0.08), mixColor(bg, BLACK, 0.35)),
    '--surface': surface,
    '--surface-2': mixColor(surface, bg, 0.55),
    '--surface-hover': mixColor(surface, text, 0.08),
    '--text': text,
    '--text-dim': mixColor(text, bg, 0.28),
    '--text-faint': mixColor(text, bg, 0.5),
    '--border': lightOr(text, mixColor(text, bg, 0.35)),
    '--border-soft': rgbaString(text, 0.22),
    '--border-hair': rgbaString(text, dark ? 0.16 : 0.12),
    '--red': accent,
    '--red-deep': mixColor(accent, BLACK, 0.18),
    '--red-wash': rgbaString(accent, dark ? 0.16 : 0.1),
    '--y2k': accent2,
    '--y2k-ice': mixColor(accent2, WHITE, dark ? 0.2 : 0.45),
    '--y2k-wash': rgbaString(accent2, dark ? 0.16 : 0.1),
    '--accent': text,
    '--accent-soft': rgbaString(text, 0.08),
    '--accent-strong': text,
    '--accent-ink': lightOr(surface, mixColor(bg, BLACK, 0.25)),
    '--gridline': mixColor(bg, text, 0.15),
    '--good': lightOr('#2c7326', '#4ade80'),
    '--shadow-hard': `4px 4px 0 ${shadow}`,
    '--shadow-hard-sm': `3px 3px 0 ${shadow}`,
  };
}

function completeSkin(colours: SkinColours): Skin {
  const vars = skinVars(colours);
  const pal = {
    bg: colours.bg,
    ink: colours.text,
    accent: colours.accent,
    accent2: colours.accent2,
    faint: vars['--text-faint'],
    grid: vars['--gridline'],
  };
  return { ...colours, vars, pal };
}

const skin = (id: string, name: string, bg: string, surface: string, text: string, accent: string, accent2: string, dark?: true) =>
  completeSkin({ id, name, bg, surface, text, accent, accent2, ...(dark ? { dark } : {}) });

// In display order; the first is the fallback, and the style sheet's own values are its look.
export const SKINS: readonly Skin[] = [
  skin('press', 'Press', '#efece2', '#f8f6ef', '#131210', '#bc2016', '#4f6fd0'),
  skin('sunburst', 'Sunburst', '#fdf1e3', '#fffaf3', '#2b1a08', '#e8590c', '#1f7a8c'),
  skin('bloom', 'Bloom', '#fbeef3', '#fff7fb', '#2a1420', '#d6336c', '#7048e8'),
  skin('butter', 'Butter', '#fbf4dd', '#fffdf1', '#2a2408', '#f08c00', '#4b57d6'),
  skin('meadow', 'Meadow', '#edf3ea', '#f7fbf4', '#17210f', '#2f9e44', '#e8912d'),
  skin('mist', 'Mist', '#eceff5', '#f7f9fd', '#161b26', '#1c7ed6', '#e64980'),
  skin('lilac', 'Lilac', '#f1ecf8', '#faf7fe', '#1f1830', '#7048e8', '#0ca678'),
  skin('punch', 'Punch', '#fff0f2', '#fff8f9', '#2b0a12', '#f0356b', '#12b3a6'),
  skin('electric', 'Electric', '#edf1ff', '#f6f9ff', '#0b1730', '#3b5bff', '#ff7a1a'),
  skin('zest', 'Zest', '#fffbe8', '#fffdf6', '#241f00', '#e8590c', '#8b5cf6'),
  skin('carbon', 'Carbon', '#15140f', '#1e1c16', '#f1efe6', '#ff5a3c', '#6ea8ff', true),
  skin('obsidian', 'Obsidian', '#101319', '#191d26', '#e9edf5', '#4f9dff', '#ff7ab8', true),
  skin('moss', 'Moss', '#101410', '#18201a', '#e9f1e7', '#40c463', '#f5b642', true),
];

export const PRESS = SKINS[0];

export function findSkin(id: unknown): Skin {
  return SKINS.find((entry) => entry.id === id) ?? PRESS;
}
