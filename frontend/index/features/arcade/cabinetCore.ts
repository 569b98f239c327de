import type { GamePalette } from '../../shared/skins/skins';
import { fitArcadeSize, ARCADE_HEIGHT, ARCADE_WIDTH, type ArcadeSize } from './fitArcadeSize';
import { frameClock } from './frameClock';
import type { ArcadeGame, GameInput, GameInstance } from './game';
import { readHighScore, writeHighScore } from './highScores';

export type Phase = 'idle' | 'playing' | 'over';
type HeldKey = Exclude<keyof GameInput, 'tap'>;

const MAX_STEPS_PER_FRAME = 8;
const MAX_FRAME_MS = 120;
const MAX_PIXEL_RATIO = 3;

const KEY_FLAGS: Record<string, HeldKey> = {
  arrowleft: 'left',
  a: 'left',
  arrowright: 'right',
  d: 'right',
  arrowdown: 'down',
  s: 'down',
  arrowup: 'up',
  w: 'up',
  ' ': 'up',
  enter: 'up',
};

export const pad4 = (n: number) => String(n).padStart(4, '0');

function ditherPattern(context: CanvasRenderingContext2D, ink: string): CanvasPattern | null {
  const tile = document.createElement('canvas');
  tile.width = tile.height = 4;
  const paint = tile.getContext('2d');
  if (!paint) return null;
  paint.fillStyle = ink;
  paint.fillRect(0, 0, 1, 1);
  paint.fillRect(2, 2, 1, 1);
  return context.createPattern(tile, 'repeat');
}

// The cabinet's state and loop, apart from the view: the view calls in on events and re-renders on
// `onChange`; the running score goes straight into its element.
export class CabinetCore {
  phase: Phase = 'idle';
  finalScore = 0;
  best: number;
  private active = false;
  private keys: Record<HeldKey, boolean> = { left: false, right: false, up: false, down: false };
  private tap = false;
  private game: GameInstance | null = null;
  private size: ArcadeSize = { W: ARCADE_WIDTH, H: ARCADE_HEIGHT };
  private measured = this.size;
  private context: CanvasRenderingContext2D | null;
  private dither: CanvasPattern | null = null;
  private frameHandle: number | null = null;
  private previous = 0;
  private accumulator = 0;

  constructor(
    private readonly def: ArcadeGame,
    private readonly pal: GamePalette,
    private readonly canvas: HTMLCanvasElement,
    private readonly scoreText: HTMLElement,
    private readonly onChange: () => void,
  ) {
    this.best = readHighScore(def.id);
    // Opaque: every frame paints the whole background, and the page composites it without blending.
    this.context = canvas.getContext('2d', { alpha: false });
    this.applySize();
    if (this.context) this.dither = ditherPattern(this.context, pal.ink);
    this.draw();
  }

  // Measures the stage; outside play the new size shows at once, during play at the next start.
  measure(stage: Element): void {
    this.measured = fitArcadeSize(stage);
    if (this.phase === 'playing') return;
    this.applySize();
    this.draw();
  }

  start(): void {
    this.applySize();
    const { W, H } = this.size;
    this.game = this.def.create({ W, H, pal: this.pal, dither: this.dither });
    this.tap = false;
    this.showScore(0);
    this.setPhase('playing');
  }

  // A click on the canvas or the idle screen, once the canvas has the focus.
  press(): void {
    if (this.phase === 'playing') this.tap = true;
    else this.start();
  }

  // Answers whether the key was the cabinet's, so the view suppresses its default action.
  key(event: KeyboardEvent, down: boolean): boolean {
    if (event.ctrlKey || event.altKey || event.metaKey) return false;
    const flag = KEY_FLAGS[event.key.toLowerCase()];
    if (!flag) return false;
    this.keys[flag] = down;
    // A key's auto-repeat is not a new press.
    if (down && flag === 'up' && !event.repeat) this.press();
    return true;
  }

  releaseKeys(): void {
    for (const flag of Object.keys(this.keys) as HeldKey[]) this.keys[flag] = false;
  }

  // Active: the canvas has the focus and the document is visible.
  setActive(active: boolean): void {
    this.active = active;
    this.updateLoop();
  }

  stop(): void {
    this.active = false;
    this.updateLoop();
  }

  private setPhase(phase: Phase): void {
    this.phase = phase;
    this.draw();
    this.updateLoop();
    this.onChange();
  }

  private updateLoop(): void {
    const run = this.active && this.phase === 'playing';
    if (run && this.frameHandle === null) {
      this.previous = frameClock.now();
      this.accumulator = 0;
      this.frameHandle = frameClock.request(this.frame);
    } else if (!run && this.frameHandle !== null) {
      frameClock.cancel(this.frameHandle);
      this.frameHandle = null;
    }
  }

  private readonly frame = (): void => {
    this.frameHandle = null;
    const now = frameClock.now();
    this.accumulator += Math.min(MAX_FRAME_MS, Math.max(0, now - this.previous));
    this.previous = now;
    const stepMs = this.def.stepMs ?? 1000 / 60;
    const game = this.game!;
    for (let steps = 0; this.accumulator >= stepMs && steps < MAX_STEPS_PER_FRAME; steps++) {
      const input = { ...this.keys, tap: this.tap };
      this.tap = false;
      const goesOn = game.step(input);
      this.accumulator -= stepMs;
      this.showScore(game.score);
      if (!goesOn) {
        this.accumulator = 0;
        this.end(game.score);
        return;
      }
    }
    this.draw();
    this.frameHandle = frameClock.request(this.frame);
  };

  // Only a changed score touches the page: each change costs a layout and a paint of the score line.
  private showScore(score: number): void {
    const text = pad4(score);
    if (this.scoreText.textContent !== text) this.scoreText.textContent = text;
  }

  private end(score: number): void {
    this.finalScore = score;
    if (score > this.best) {
      this.best = score;
      writeHighScore(this.def.id, score);
    }
    this.setPhase('over');
  }

  private applySize(): void {
    this.size = this.measured;
    const ratio = Math.min(MAX_PIXEL_RATIO, window.devicePixelRatio || 1);
    this.canvas.width = Math.round(this.size.W * ratio);
    this.canvas.height = Math.round(this.size.H * ratio);
    this.context?.setTransform(ratio, 0, 0, ratio, 0, 0);
  }

  private draw(): void {
    const context = this.context;
    if (!context) return;
    const { W, H } = this.size;
    context.clearRect(0, 0, W, H);
    context.fillStyle = this.pal.bg;
    context.fillRect(0, 0, W, H);
    if (this.game) {
      context.save();
      this.game.draw(context);
      context.restore();
    }
    context.strokeStyle = this.pal.grid;
    context.lineWidth = 1;
    context.strokeRect(0.5, 0.5, W - 1, H - 1);
  }
}
