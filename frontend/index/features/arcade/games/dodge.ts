import type { ArcadeGame, GameEnv, GameInput, GameInstance } from '../game';
import { paintDither, paintPlayer } from './paint';

export type Block = { x: number; y: number; w: number; v: number };

const PLAYER_W = 16;
const PLAYER_H = 12;
const BLOCK_H = 8;

export class DodgeGame implements GameInstance {
  score = 0;
  x: number;
  blocks: Block[] = [];
  steps = 0;
  private spawnCounter = 0;
  private readonly top: number;
  private readonly random: () => number;

  constructor(private readonly env: GameEnv) {
    this.x = env.W / 2 - 8;
    this.top = env.H - 20;
    this.random = env.random ?? Math.random;
  }

  step({ left, right }: GameInput): boolean {
    const { W, H } = this.env;
    const direction = left === right ? 0 : left ? -1 : 1;
    this.x = Math.min(W - 18, Math.max(2, this.x + direction * 3.4));

    this.steps++;
    this.score = Math.floor(this.steps / 5);
    const difficulty = Math.min(1, this.steps / 2400);
    const interval = Math.max(9, 26 - Math.round(difficulty * 18));
    if (++this.spawnCounter >= interval) {
      this.spawnCounter = 0;
      const w = 12 + this.random() * 26;
      const x = this.random() * (W - w);
      this.blocks.push({ x, y: -14, w, v: 1.6 + difficulty * 2.6 + this.random() * 0.8 });
    }

    for (const block of this.blocks) block.y += block.v;
    this.blocks = this.blocks.filter((block) => block.y < H + 16);
    return !this.blocks.some(
      (block) =>
        this.x < block.x + block.w && this.x + PLAYER_W > block.x && this.top < block.y + BLOCK_H && this.top + PLAYER_H > block.y,
    );
  }

  draw(context: CanvasRenderingContext2D): void {
    const { pal, dither } = this.env;
    for (const block of this.blocks) {
      context.fillStyle = pal.ink;
      context.fillRect(block.x, block.y, block.w, BLOCK_H);
      context.fillStyle = pal.accent;
      context.fillRect(block.x, block.y + BLOCK_H, block.w, 1);
      paintDither(context, dither, 0.18, block.x, block.y + BLOCK_H + 1, block.w, 3);
    }
    paintPlayer(context, pal, this.x, this.top, PLAYER_W, PLAYER_H);
  }
}

export const dodge: ArcadeGame = {
  id: 'dodge',
  title: 'Dodge',
  kicker: 'Vol. 01 — No. 3',
  controls: 'Click, ◄ ► to weave',
  hint: 'It only gets faster',
  create: (env) => new DodgeGame(env),
};
