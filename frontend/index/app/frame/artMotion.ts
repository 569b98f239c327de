import { onBeat } from '../../shared/drawingBeat';

// The background art's motion, drawn at the page's drawing beat instead of on every frame (in software
// rendering each frame costs a repaint of what changed). The globe (all its copies) turns once in 90 s in whole degrees, a step
// at each update; each star twinkles (opacity and scale) over its own period once its delay has passed. The
// art's clock stands still while paused, so it goes on where it stopped.
const GLOBE_TURN_MS = 90_000;
export const STAR_TWINKLES = [
  { periodMs: 5000, delayMs: 0 },
  { periodMs: 7000, delayMs: 1200 },
  { periodMs: 6500, delayMs: 2400 },
];
const DIM = { opacity: 0.25, scale: 0.7 };

export function globeDegrees(ms: number): number {
  return Math.floor(((ms % GLOBE_TURN_MS) / GLOBE_TURN_MS) * 360);
}

// CSS's ease-in-out, cubic-bezier(0.42, 0, 0.58, 1), at progress x.
function easeInOut(x: number): number {
  if (x <= 0 || x >= 1) return x <= 0 ? 0 : 1;
  const bezier = (u: number, a: number, b: number) => 3 * (1 - u) * (1 - u) * u * a + 3 * (1 - u) * u * u * b + u * u * u;
  let low = 0;
  let high = 1;
  for (let i = 0; i < 20; i++) {
    const mid = (low + high) / 2;
    if (bezier(mid, 0.42, 0.58) < x) low = mid;
    else high = mid;
  }
  return bezier((low + high) / 2, 0, 1);
}

// Dim at the start and end of each period, full at its middle; full before the delay.
export function twinkle(ms: number, star: { periodMs: number; delayMs: number }): { opacity: number; scale: number } {
  if (ms < star.delayMs) return { opacity: 1, scale: 1 };
  const phase = ((ms - star.delayMs) % star.periodMs) / star.periodMs;
  const bright = easeInOut(phase < 0.5 ? phase * 2 : 2 - phase * 2);
  return { opacity: DIM.opacity + (1 - DIM.opacity) * bright, scale: DIM.scale + (1 - DIM.scale) * bright };
}

export type ArtMotion = { run: (running: boolean) => void; stop: () => void };

export function startArtMotion(globes: SVGElement[], stars: SVGElement[], now = () => performance.now()): ArtMotion {
  let artMs = 0;
  let since = 0;
  let stopBeat: (() => void) | undefined;
  let shownDegrees = -1;
  const draw = () => {
    const ms = stopBeat === undefined ? artMs : artMs + now() - since;
    const degrees = globeDegrees(ms);
    if (degrees !== shownDegrees) globes.forEach((globe) => (globe.style.transform = `rotate(${degrees}deg)`));
    shownDegrees = degrees;
    stars.forEach((star, i) => {
      const { opacity, scale } = twinkle(ms, STAR_TWINKLES[i]);
      star.style.opacity = opacity.toFixed(3);
      star.style.transform = `scale(${scale.toFixed(3)})`;
    });
  };
  const run = (running: boolean) => {
    if (running === (stopBeat !== undefined)) return;
    if (running) {
      since = now();
      stopBeat = onBeat(draw);
    } else {
      artMs += now() - since;
      stopBeat!();
      stopBeat = undefined;
    }
  };
  draw();
  return { run, stop: () => run(false) };
}
