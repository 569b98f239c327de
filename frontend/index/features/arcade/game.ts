import type { GamePalette } from '../../shared/skins/skins';

// What a study-break game gets from the cabinet, and what it gives back.
export type GameEnv = {
  W: number;
  H: number;
  pal: GamePalette;
  dither: CanvasPattern | null;
  // A uniform number in [0, 1); Math.random when absent.
  random?: () => number;
};

export type GameInput = { left: boolean; right: boolean; up: boolean; down: boolean; tap: boolean };

export type GameInstance = {
  readonly score: number;
  // False on the step that ends the game.
  step: (input: GameInput) => boolean;
  draw: (context: CanvasRenderingContext2D) => void;
};

export type ArcadeGame = {
  id: string;
  title: string;
  kicker: string;
  controls: string;
  hint: string;
  stepMs?: number;
  create: (env: GameEnv) => GameInstance;
};
