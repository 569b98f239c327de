import type { GamePalette } from '../../../shared/skins/skins';

export const LABEL_FONT = '"Space Mono", monospace';

// The players' look: an accent block with a 1 px ink outline and a 2 px band of bg 3 px below its top.
export function paintPlayer(context: CanvasRenderingContext2D, pal: GamePalette, x: number, y: number, w: number, h: number): void {
  context.fillStyle = pal.accent;
  context.fillRect(x, y, w, h);
  context.strokeStyle = pal.ink;
  context.lineWidth = 1;
  context.strokeRect(x + 0.5, y + 0.5, w - 1, h - 1);
  context.fillStyle = pal.bg;
  context.fillRect(x + 2, y + 3, w - 4, 2);
}

// A band of the dither pattern at the given opacity.
export function paintDither(
  context: CanvasRenderingContext2D,
  dither: CanvasPattern | null,
  alpha: number,
  x: number,
  y: number,
  w: number,
  h: number,
): void {
  if (!dither) return;
  context.globalAlpha = alpha;
  context.fillStyle = dither;
  context.fillRect(x, y, w, h);
  context.globalAlpha = 1;
}
