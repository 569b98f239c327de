import type { ArcadeGame, GameEnv, GameInput, GameInstance } from '../game';

export type Cell = { x: number; y: number };

const CELL = 10;
const UP: Cell = { x: 0, y: -1 };
const DOWN: Cell = { x: 0, y: 1 };
const LEFT: Cell = { x: -1, y: 0 };
const RIGHT: Cell = { x: 1, y: 0 };

const same = (a: Cell, b: Cell) => a.x === b.x && a.y === b.y;

export class SerpentGame implements GameInstance {
  score = 0;
  readonly columns: number;
  readonly rows: number;
  snake: Cell[];
  heading = RIGHT;
  food: Cell | null;
  period = 9;
  private queued = RIGHT;
  private growth = 3;
  private steps = 0;
  private readonly random: () => number;

  constructor(private readonly env: GameEnv) {
    this.columns = Math.floor(env.W / CELL);
    this.rows = Math.floor(env.H / CELL);
    this.random = env.random ?? Math.random;
    this.snake = [{ x: Math.floor(this.columns / 2), y: Math.floor(this.rows / 2) }];
    this.food = this.placeFood();
  }

  // Uniform among the free cells, so the search ends; null when the snake covers the grid.
  private placeFood(): Cell | null {
    const free: Cell[] = [];
    for (let y = 0; y < this.rows; y++)
      for (let x = 0; x < this.columns; x++) if (!this.snake.some((cell) => cell.x === x && cell.y === y)) free.push({ x, y });
    return free.length ? free[Math.floor(this.random() * free.length)] : null;
  }

  step({ left, right, up, down }: GameInput): boolean {
    this.steps++;
    const sideways = this.heading.y === 0;
    if (left && !sideways) this.queued = LEFT;
    else if (right && !sideways) this.queued = RIGHT;
    else if (up && sideways) this.queued = UP;
    else if (down && sideways) this.queued = DOWN;
    // No free cell for food: the game is over.
    if (!this.food) return false;
    if (this.steps % this.period !== 0) return true;

    this.heading = this.queued;
    const head = { x: this.snake[0].x + this.heading.x, y: this.snake[0].y + this.heading.y };
    if (head.x < 0 || head.y < 0 || head.x >= this.columns || head.y >= this.rows) return false;
    // The tail's cell is never counted, even while the snake grows.
    if (this.snake.slice(0, -1).some((cell) => same(cell, head))) return false;
    this.snake.unshift(head);
    if (same(head, this.food)) {
      this.score++;
      this.growth += 2;
      if (this.period > 4 && this.score % 4 === 0) this.period--;
      this.food = this.placeFood();
    }
    if (this.growth > 0) this.growth--;
    else this.snake.pop();
    return this.food !== null;
  }

  draw(context: CanvasRenderingContext2D): void {
    const { pal } = this.env;
    context.fillStyle = pal.grid;
    context.globalAlpha = 0.5;
    for (let y = 0; y < this.rows; y++) for (let x = 0; x < this.columns; x++) context.fillRect(x * CELL + 5, y * CELL + 5, 1, 1);
    context.globalAlpha = 1;
    const paintCell = ({ x, y }: Cell, colour: string) => {
      context.fillStyle = colour;
      context.fillRect(x * CELL + 1, y * CELL + 1, 8, 8);
    };
    if (this.food) paintCell(this.food, pal.accent);
    this.snake.forEach((cell, i) => paintCell(cell, i === 0 ? pal.accent2 : pal.ink));
  }
}

export const serpent: ArcadeGame = {
  id: 'serpent',
  title: 'Serpent',
  kicker: 'Vol. 01 — No. 2',
  controls: 'Click, arrows to steer',
  hint: "Don't cross your own line",
  create: (env) => new SerpentGame(env),
};
