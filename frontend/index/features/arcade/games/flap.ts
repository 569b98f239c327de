import type { ArcadeGame, GameEnv, GameInput, GameInstance } from '../game';
import { LABEL_FONT, paintDither } from './paint';

export type Pillar = { x: number; gapY: number; gapH: number; scored: boolean };

const BIRD_X = 46;
const BIRD = 10;
const PILLAR_W = 22;

export class FlapGame implements GameInstance {
  score = 0;
  y: number;
  vy = 0;
  started = false;
  pillars: Pillar[] = [];
  private readonly random: () => number;

  constructor(private readonly env: GameEnv) {
    this.y = env.H / 2;
    this.random = env.random ?? Math.random;
    this.addPillar();
  }

  private addPillar(): void {
    const { W, H } = this.env;
    const gapH = 68 - Math.min(20, 1.5 * this.pillars.length);
    this.pillars.push({ x: W + 4, gapY: 22 + this.random() * (H - gapH - 44), gapH, scored: false });
  }

  // Nothing moves, the pillars included, until the first tap.
  step({ tap }: GameInput): boolean {
    const { W, H } = this.env;
    if (tap) {
      this.vy = -4.6;
      this.started = true;
    }
    if (!this.started) return true;
    this.vy = Math.min(this.vy + 0.34, 5);
    this.y += this.vy;
    if (this.y < 0 || this.y + BIRD > H) return false;

    for (const pillar of this.pillars) pillar.x -= 1.5;
    this.pillars = this.pillars.filter((pillar) => pillar.x + PILLAR_W > -4);
    const newest = this.pillars[this.pillars.length - 1];
    if (!newest || newest.x < W - 92) this.addPillar();

    for (const pillar of this.pillars) {
      const across = BIRD_X < pillar.x + PILLAR_W && BIRD_X + BIRD > pillar.x;
      const inGap = this.y >= pillar.gapY && this.y + BIRD <= pillar.gapY + pillar.gapH;
      if (across && !inGap) return false;
      if (!pillar.scored && pillar.x + PILLAR_W < BIRD_X) {
        pillar.scored = true;
        this.score++;
      }
    }
    return true;
  }

  draw(context: CanvasRenderingContext2D): void {
    const { W, H, pal, dither } = this.env;
    for (const { x, gapY, gapH } of this.pillars) {
      const bottom = gapY + gapH;
      context.fillStyle = pal.ink;
      context.fillRect(x, 0, PILLAR_W, gapY);
      context.fillRect(x, bottom, PILLAR_W, H - bottom);
      paintDither(context, dither, 0.15, x, 0, PILLAR_W, gapY);
      paintDither(context, dither, 0.15, x, bottom, PILLAR_W, H - bottom);
      context.fillStyle = pal.accent;
      context.fillRect(x, gapY - 2, PILLAR_W, 2);
      context.fillRect(x, bottom, PILLAR_W, 2);
    }
    context.fillStyle = pal.accent2;
    context.fillRect(BIRD_X, this.y, BIRD, BIRD);
    context.strokeStyle = pal.ink;
    context.lineWidth = 1;
    context.strokeRect(BIRD_X + 0.5, this.y + 0.5, BIRD - 1, BIRD - 1);
    context.fillStyle = pal.ink;
    context.fillRect(BIRD_X + BIRD - 3 - 2, this.y + 2, 2, 2);
    if (!this.started) {
      context.fillStyle = pal.faint;
      context.font = `bold 8px ${LABEL_FONT}`;
      context.textAlign = 'center';
      context.fillText('TAP / SPACE', W / 2, H / 2 + 34);
    }
  }
}

export const flap: ArcadeGame = {
  id: 'flap',
  title: 'Flap',
  kicker: 'Vol. 01 — No. 4',
  controls: 'Click or space to flap',
  hint: 'One button. Mind the gap.',
  create: (env) => new FlapGame(env),
};
