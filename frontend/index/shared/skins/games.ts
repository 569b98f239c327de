// The study-break games as the chooser and the sidebar box name them; the first is the fallback.
export type GameEntry = { id: string; name: string; blurb: string };

export const GAME_LIST: readonly GameEntry[] = [
  { id: 'climb', name: 'The Climb', blurb: 'Bounce up an endless tower of ledges. The original.' },
  { id: 'serpent', name: 'Serpent', blurb: "Grow the snake. Don't bite yourself." },
  { id: 'dodge', name: 'Dodge', blurb: 'Weave through a hailstorm of falling blocks.' },
  { id: 'flap', name: 'Flap', blurb: 'One button. Endless pillars. Pure suffering.' },
];

export function findGame(id: unknown): GameEntry {
  return GAME_LIST.find((entry) => entry.id === id) ?? GAME_LIST[0];
}
