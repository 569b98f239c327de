import type { ArcadeGame, GameEnv, GameInput, GameInstance } from '../game';
import { LABEL_FONT, paintDither, paintPlayer } from './paint';

type LedgeKind = 'solid' | 'moving' | 'crumble';
export type Ledge = { x: number; y: number; w: number; kind: LedgeKind; vx: number; spring: boolean; dying: number };
type Particle = { x: number; y: number; vx: number; vy: number; life: number; hot: boolean };

const SIZE = 11;
const GRAVITY = 0.3;
const BOUNCE = -6.6;
const SPRING_BOUNCE = -9.6;
const MAX_PARTICLES = 60;
const MARK_EVERY = 90;

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));
const pad4 = (n: number) => String(n).padStart(4, '0');

export class ClimbGame implements GameInstance {
  score = 0;
  x: number;
  y: number;
  vx = 0;
  vy = BOUNCE;
  cameraTop = 0;
  ledges: Ledge[];
  particles: Particle[] = [];
  private previousY: number;
  private squash = 0;
  private steps = 0;
  private highest: number;
  private readonly base: number;
  private readonly cameraLine: number;
  private readonly W: number;
  private readonly H: number;
  private readonly random: () => number;

  constructor(private readonly env: GameEnv) {
    this.W = env.W;
    this.H = env.H;
    this.random = env.random ?? Math.random;
    this.base = this.H - 28;
    this.cameraLine = Math.round(this.H * 0.4);
    this.ledges = [{ x: this.W / 2 - 21, y: this.base, w: 42, kind: 'solid', vx: 0, spring: false, dying: 0 }];
    this.highest = this.base;
    this.x = this.W / 2 - 5.5;
    this.y = this.previousY = this.base - 14;
    this.makeLedges(this.cameraTop - 70);
  }

  private makeLedges(target: number): void {
    const { random, W } = this;
    while (this.highest > target) {
      const climbed = this.base - this.highest;
      const y = this.highest - (32 + random() * 20 + Math.min(8, climbed / 400));
      const w = Math.max(24, 42 - Math.min(12, climbed / 900) - random() * 6);
      const r = random();
      const kind: LedgeKind = climbed > 380 && r < 0.18 ? 'moving' : climbed > 820 && r < 0.34 ? 'crumble' : 'solid';
      const x = 4 + random() * (W - w - 8);
      const vx = kind === 'moving' ? (random() < 0.5 ? -0.55 : 0.55) : 0;
      const spring = kind === 'solid' && random() < 0.07;
      this.ledges.push({ x, y, w, kind, vx, spring, dying: 0 });
      this.highest = y;
    }
  }

  step({ left, right }: GameInput): boolean {
    const { W, H } = this;
    this.steps++;
    const direction = left === right ? 0 : left ? -1 : 1;
    this.vx = clamp((this.vx + direction * 0.55) * 0.86, -3, 3);
    this.x += this.vx;
    if (this.x < -SIZE) this.x += W + SIZE;
    else if (this.x > W) this.x -= W + SIZE;

    this.previousY = this.y;
    this.vy += GRAVITY;
    this.y += this.vy;
    this.squash *= 0.82;

    for (const ledge of this.ledges) {
      if (ledge.dying > 0) {
        ledge.dying += 0.06;
        ledge.y += 1.1;
      } else if (ledge.kind === 'moving') {
        ledge.x += ledge.vx;
        if (ledge.x < 3 || ledge.x + ledge.w > W - 3) ledge.vx = -ledge.vx;
      }
    }

    if (this.vy > 0) this.land();

    this.cameraTop = Math.min(this.cameraTop, this.y - this.cameraLine);
    this.score = Math.max(this.score, Math.floor(-this.cameraTop / 5));
    this.makeLedges(this.cameraTop - 70);
    if (this.ledges.length > 40) this.ledges = this.ledges.filter((ledge) => ledge.y < this.cameraTop + H + 30);

    for (const particle of this.particles) {
      particle.x += particle.vx;
      particle.y += particle.vy;
      particle.vy += 0.09;
      particle.life -= 0.035;
    }
    if (this.steps % 6 === 0) this.particles = this.particles.filter((particle) => particle.life > 0);

    return this.y - this.cameraTop <= H + 10;
  }

  private land(): void {
    const { W } = this;
    const overlaps = (x: number, ledge: Ledge) => x < ledge.x + ledge.w && x + SIZE > ledge.x;
    const ledge = this.ledges.find(
      (l) =>
        l.dying === 0 &&
        this.previousY + SIZE <= l.y + 1 &&
        this.y + SIZE >= l.y &&
        (overlaps(this.x, l) || overlaps(this.x - W, l) || overlaps(this.x + W, l)),
    );
    if (!ledge) return;
    this.vy = ledge.spring ? SPRING_BOUNCE : BOUNCE;
    this.y = ledge.y - SIZE;
    this.squash = 1;
    for (let i = ledge.spring ? 8 : 5; i > 0; i--) {
      this.particles.push({
        x: this.x + 5.5,
        y: ledge.y,
        vx: (this.random() - 0.5) * 2.4,
        vy: -this.random() * 1.6 - 0.2,
        life: 1,
        hot: ledge.spring,
      });
    }
    if (this.particles.length > MAX_PARTICLES) this.particles.splice(0, this.particles.length - MAX_PARTICLES);
    // The crumble starts here: its first advance is this bounce.
    if (ledge.kind === 'crumble') ledge.dying = 0.06;
  }

  draw(context: CanvasRenderingContext2D): void {
    const { W, H, cameraTop: top } = this;
    const { pal, dither } = this.env;

    context.font = `bold 7px ${LABEL_FONT}`;
    context.setLineDash([1, 7]);
    context.lineWidth = 1;
    context.strokeStyle = pal.grid;
    context.fillStyle = pal.faint;
    for (let mark = Math.ceil((top - 8) / MARK_EVERY) * MARK_EVERY; mark <= top + H; mark += MARK_EVERY) {
      const sy = Math.round(mark - top) + 0.5;
      context.globalAlpha = 0.4;
      context.beginPath();
      context.moveTo(0, sy);
      context.lineTo(W, sy);
      context.stroke();
      context.globalAlpha = 0.5;
      context.fillText(pad4(Math.max(0, Math.round(-mark / 5))), 4, sy - 2.5);
    }
    context.setLineDash([]);

    for (const ledge of this.ledges) {
      const sy = ledge.y - top;
      if (sy < -12 || sy > H + 12) continue;
      context.globalAlpha = ledge.dying > 0 ? Math.max(0, 1 - ledge.dying) : 1;
      if (ledge.kind === 'crumble') {
        context.fillStyle = pal.faint;
        for (let dx = 0; dx + 3 <= ledge.w; dx += 5) context.fillRect(ledge.x + dx, sy, 3, 3);
      } else {
        context.fillStyle = ledge.kind === 'moving' ? pal.accent2 : pal.ink;
        context.fillRect(ledge.x, sy, ledge.w, 4);
        paintDither(context, dither, 0.2, ledge.x, sy + 4, ledge.w, 3);
      }
      context.fillStyle = pal.accent;
      context.fillRect(ledge.x, sy, ledge.w, 1);
      if (ledge.spring) {
        const middle = ledge.x + ledge.w / 2;
        context.beginPath();
        context.moveTo(middle - 4, sy);
        context.lineTo(middle + 4, sy);
        context.lineTo(middle, sy - 5);
        context.fill();
      }
    }

    for (const particle of this.particles) {
      context.globalAlpha = Math.max(0, particle.life);
      context.fillStyle = particle.hot ? pal.accent : pal.accent2;
      context.fillRect(particle.x, particle.y - top, 2, 2);
    }
    context.globalAlpha = 1;

    const w = SIZE * (1 + this.squash * 0.35);
    const h = SIZE * (1 - this.squash * 0.35);
    const sy = this.y - top + SIZE - h;
    const paintAt = (x: number) => {
      const left = x + 5.5 - w / 2;
      paintPlayer(context, pal, left, sy, w, h);
      context.fillStyle = pal.ink;
      context.fillRect(this.vx >= 0 ? left + w - 5 : left + 3, sy + 3, 2, 2);
    };
    paintAt(this.x);
    if (this.x < 0) paintAt(this.x + W);
    else if (this.x + SIZE > W) paintAt(this.x - W);
  }
}

export const climb: ArcadeGame = {
  id: 'climb',
  title: 'The Climb',
  kicker: 'Vol. 01 — No. 1',
  controls: 'Click, then ◄ ► to climb',
  hint: "Don't fall off the page",
  create: (env) => new ClimbGame(env),
};
