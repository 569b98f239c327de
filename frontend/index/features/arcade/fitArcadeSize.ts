export const ARCADE_WIDTH = 200;
export const ARCADE_HEIGHT = 260;

export type ArcadeSize = { W: number; H: number };

// The logical canvas for a stage: one side at the reference size, the other stretched to the stage's shape.
export function fitArcadeSize(element: Pick<Element, 'clientWidth' | 'clientHeight'>): ArcadeSize {
  const width = element.clientWidth;
  const height = element.clientHeight;
  if (width < 8 || height < 8) return { W: ARCADE_WIDTH, H: ARCADE_HEIGHT };
  const scale = Math.min(width / ARCADE_WIDTH, height / ARCADE_HEIGHT);
  return { W: Math.round(width / scale), H: Math.round(height / scale) };
}
