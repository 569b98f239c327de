// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { PRESS } from '../../../shared/skins/skins';
import type { GameInput } from '../game';
import { ClimbGame, type Ledge } from './climb';
import { DodgeGame } from './dodge';
import { FlapGame } from './flap';
import { SerpentGame } from './serpent';

const pal = PRESS.pal;
const NONE: GameInput = { left: false, right: false, up: false, down: false, tap: false };
const held = (keys: Partial<GameInput>): GameInput => ({ ...NONE, ...keys });

// The given numbers in turn, then the last one for ever.
function scripted(...values: number[]): () => number {
  let next = 0;
  return () => values[Math.min(next++, values.length - 1)];
}

const env = (W: number, H: number, random: () => number) => ({ W, H, pal, dither: null, random });

// Counts the steps until `step` answers false, at most `limit`.
function stepsUntilOver(game: { step: (input: GameInput) => boolean }, input: GameInput, limit: number): number {
  for (let n = 1; n <= limit; n++) if (!game.step(input)) return n;
  return Infinity;
}

// Records each filled rectangle with the fill style it was filled in.
function recordingContext() {
  const rects: { style: string; x: number; y: number; w: number; h: number }[] = [];
  const context: Record<string, unknown> = {
    fillStyle: '',
    fillRect(x: number, y: number, w: number, h: number) {
      rects.push({ style: String(context.fillStyle), x, y, w, h });
    },
  };
  const proxy = new Proxy(context, { get: (target, name) => (name in target ? target[name as string] : () => {}) });
  return { context: proxy as unknown as CanvasRenderingContext2D, rects };
}

describe('The Climb', () => {
  // Every new ledge lies at the right edge, without a spring, away from the start column.
  const game = () => new ClimbGame(env(200, 260, () => 0.999));

  test('the first bounce is on the start ledge', () => {
    const climb = game();
    const start = climb.ledges[0];
    let bounced = false;
    for (let n = 0; n < 200 && !bounced; n++) {
      const falling = climb.vy > 0;
      climb.step(NONE);
      bounced = falling && climb.vy < 0;
    }
    expect(bounced).toBe(true);
    expect(climb.vy).toBe(-6.6);
    expect(climb.y).toBe(start.y - 11);
  });

  test('the score rises only with new height and never falls back', () => {
    // Every ledge under the start column: the player climbs straight up.
    const climb = new ClimbGame(env(200, 260, () => 0.5));
    const scores: number[] = [];
    for (let n = 0; n < 400; n++) {
      climb.step(NONE);
      scores.push(climb.score);
      expect(climb.score).toBe(Math.floor(-climb.cameraTop / 5) + 0);
    }
    expect(scores.some((score) => score > 0)).toBe(true);
    expect(scores.every((score, i) => i === 0 || score >= scores[i - 1])).toBe(true);
  });

  test('falling more than H + 10 below the camera top ends the game', () => {
    const climb = game();
    climb.ledges = [];
    const steps = stepsUntilOver(climb, NONE, 1000);
    expect(steps).toBeLessThan(1000);
    expect(climb.y - climb.cameraTop).toBeGreaterThan(260 + 10);
    expect(climb.y - climb.vy - climb.cameraTop).toBeLessThanOrEqual(260 + 10);
  });

  test('a crumble ledge takes one bounce, then sinks and fades', () => {
    const climb = game();
    const crumble: Ledge = { ...climb.ledges[0], kind: 'crumble' };
    climb.ledges = [crumble];
    let bounces = 0;
    let over = false;
    for (let n = 0; n < 600 && !over; n++) {
      const falling = climb.vy > 0;
      over = !climb.step(NONE);
      if (falling && climb.vy < 0) bounces++;
    }
    expect(over).toBe(true);
    expect(bounces).toBe(1);
    expect(crumble.dying).toBeGreaterThan(1);
    expect(crumble.y).toBeGreaterThan(232 + 20);
  });

  test('moving off the left edge brings the player in from the right, drawn in two pieces while crossing', () => {
    const climb = game();
    const xs: number[] = [];
    let straddling: number | null = null;
    for (let n = 0; n < 200; n++) {
      climb.step(held({ left: true }));
      xs.push(climb.x);
      if (straddling === null && climb.x < 0 && climb.x > -11) {
        straddling = climb.x;
        const { context, rects } = recordingContext();
        climb.draw(context);
        const bodies = rects.filter((rect) => rect.style === pal.accent && rect.w > 8 && rect.h > 5);
        expect(bodies.map((rect) => Math.round(rect.x + rect.w / 2 - 5.5))).toEqual([Math.round(climb.x), Math.round(climb.x + 200)]);
      }
    }
    expect(straddling).not.toBeNull();
    const wrap = xs.findIndex((x, i) => i > 0 && x > xs[i - 1]);
    expect(xs[wrap - 1]).toBeLessThan(-11 + 3.01);
    expect(xs[wrap]).toBeGreaterThan(200 - 11 - 3.01);
  });
});

describe('Serpent', () => {
  test('turns: Left ignored while heading right, Up beats Down, the last accepted key decides the move', () => {
    const serpent = new SerpentGame(env(200, 260, () => 0));
    expect(serpent.snake).toEqual([{ x: 10, y: 13 }]);
    for (let n = 1; n < 9; n++) expect(serpent.step(held({ left: true }))).toBe(true);
    expect(serpent.snake[0]).toEqual({ x: 10, y: 13 });
    serpent.step(NONE);
    expect(serpent.snake[0]).toEqual({ x: 11, y: 13 });

    serpent.step(held({ up: true, down: true }));
    for (let n = 0; n < 7; n++) serpent.step(NONE);
    serpent.step(NONE);
    expect(serpent.snake[0]).toEqual({ x: 11, y: 12 });

    // Heading up: Left is taken, then Right replaces it before the move.
    serpent.step(held({ left: true, up: true }));
    serpent.step(held({ right: true }));
    for (let n = 0; n < 7; n++) serpent.step(NONE);
    expect(serpent.snake[0]).toEqual({ x: 12, y: 12 });
  });

  test('after 4 foods the snake moves every 8 steps; the period never goes below 4', () => {
    const serpent = new SerpentGame(env(1000, 100, () => 0.999));
    const moves: number[] = [];
    const periods: number[] = [];
    for (let step = 1; serpent.score < 28; step++) {
      const head = serpent.snake[0];
      serpent.food = { x: head.x + 1, y: head.y };
      expect(serpent.step(NONE)).toBe(true);
      if (serpent.snake[0] !== head) {
        moves.push(step);
        periods.push(serpent.period);
      }
    }
    // A move falls on a step whose count is a multiple of the period.
    expect(moves.slice(0, 8)).toEqual([9, 18, 27, 36, 40, 48, 56, 64]);
    expect(periods.filter((_, i) => i % 4 === 3)).toEqual([8, 7, 6, 5, 4, 4, 4]);
  });

  test("moving into the tail's cell goes on, also while the snake grows; into the body it ends", () => {
    const ring = () => {
      const serpent = new SerpentGame(env(200, 260, () => 0));
      serpent.snake = [{ x: 5, y: 5 }, { x: 5, y: 6 }, { x: 4, y: 6 }, { x: 4, y: 5 }];
      serpent.heading = { x: 0, y: -1 };
      serpent.food = { x: 15, y: 20 };
      return serpent;
    };
    const intoTail = ring();
    expect(stepsUntilOver(intoTail, held({ left: true }), 9)).toBe(Infinity);
    expect(intoTail.snake[0]).toEqual({ x: 4, y: 5 });

    const intoBody = ring();
    intoBody.snake.push({ x: 3, y: 5 });
    expect(stepsUntilOver(intoBody, held({ left: true }), 9)).toBe(9);
  });

  test('the grid filled: the move that leaves no free cell for food ends the game, with its score', () => {
    // A 2 × 2 grid; the snake starts at (1, 1). Food first at (1, 0), then (0, 0), then the last free cell (0, 1).
    const serpent = new SerpentGame(env(20, 20, scripted(0.34, 0, 0)));
    expect(serpent.food).toEqual({ x: 1, y: 0 });
    const moves: GameInput[] = [held({ up: true }), held({ left: true }), held({ down: true })];
    const results = moves.map((input) => {
      let goesOn = true;
      for (let n = 0; n < 9 && goesOn; n++) goesOn = serpent.step(input);
      return goesOn;
    });
    expect(results).toEqual([true, true, false]);
    expect(serpent.score).toBe(3);
    expect(serpent.snake).toHaveLength(4);
    expect(serpent.food).toBeNull();
  });

  test('a grid with no free cell at the start ends at the first step', () => {
    const serpent = new SerpentGame(env(10, 10, () => 0.5));
    expect(serpent.food).toBeNull();
    expect(serpent.step(NONE)).toBe(false);
    expect(serpent.score).toBe(0);
  });

  test('the food is drawn uniformly among the free cells', () => {
    const serpent = new SerpentGame(env(30, 10, () => 0.999));
    // Columns 0..2 of one row; the snake holds column 1.
    expect(serpent.food).toEqual({ x: 2, y: 0 });
    expect(new SerpentGame(env(30, 10, () => 0.49)).food).toEqual({ x: 0, y: 0 });
    expect(new SerpentGame(env(30, 10, () => 0.5)).food).toEqual({ x: 2, y: 0 });
  });
});

describe('Dodge', () => {
  test('at the start a block appears every 26 steps', () => {
    const dodge = new DodgeGame(env(200, 260, () => 0));
    const spawnedAt: number[] = [];
    for (let n = 1; n <= 80; n++) {
      const before = dodge.blocks.length;
      expect(dodge.step(NONE)).toBe(true);
      if (dodge.blocks.length > before) spawnedAt.push(n);
    }
    // From step 67 on, round(d × 18) is 1: every 25 steps.
    expect(spawnedAt).toEqual([26, 52, 77]);
    expect(dodge.score).toBe(16);
  });

  test.each([
    [0, 4.2],
    [0.999, 4.9992],
  ])('from step 2400 on a block every 9 steps; random %s falls at %s per step', (r, speed) => {
    const dodge = new DodgeGame(env(200, 260, () => r));
    dodge.steps = 2399;
    const spawned: number[] = [];
    for (let n = 1; n <= 60; n++) {
      const before = dodge.blocks.length;
      expect(dodge.step(NONE)).toBe(true);
      if (dodge.blocks.length > before) {
        spawned.push(dodge.steps);
        expect(dodge.blocks.at(-1)!.v).toBeCloseTo(speed, 6);
      }
    }
    expect(spawned.slice(1).map((at, i) => at - spawned[i])).toEqual(Array(spawned.length - 1).fill(9));
  });

  test('the player moves 3.4 a step within [2, W − 18]; both keys held keep it still', () => {
    const dodge = new DodgeGame(env(200, 260, () => 0));
    dodge.step(held({ left: true }));
    expect(dodge.x).toBeCloseTo(92 - 3.4, 9);
    dodge.step(held({ left: true, right: true }));
    expect(dodge.x).toBeCloseTo(92 - 3.4, 9);
    for (let n = 0; n < 50; n++) dodge.step(held({ left: true }));
    expect(dodge.x).toBe(2);
    for (let n = 0; n < 80; n++) dodge.step(held({ right: true }));
    expect(dodge.x).toBe(182);
  });

  test('a block over the player ends the game; one just beside it does not', () => {
    const beside = new DodgeGame(env(200, 260, () => 0));
    beside.blocks = [{ x: 108, y: 240, w: 20, v: 0 }];
    expect(beside.step(NONE)).toBe(true);
    const over = new DodgeGame(env(200, 260, () => 0));
    over.blocks = [{ x: 107, y: 240, w: 20, v: 0 }];
    expect(over.step(NONE)).toBe(false);
  });
});

describe('Flap', () => {
  // Gap top 22 + 0.5338 × 148 = 101: the bird's start y of 130 lies in the gap.
  const game = () => new FlapGame(env(200, 260, () => 0.5338));

  test('nothing moves before the first tap, the pillars included', () => {
    const flap = game();
    expect(flap.pillars).toHaveLength(1);
    for (let n = 0; n < 600; n++) expect(flap.step(NONE)).toBe(true);
    expect(flap.y).toBe(130);
    expect(flap.pillars.map((pillar) => pillar.x)).toEqual([204]);
    expect(flap.started).toBe(false);
  });

  test('a tap starts the flight; without another the bird falls out of the bottom', () => {
    const flap = game();
    flap.step(held({ tap: true }));
    expect(flap.started).toBe(true);
    expect(flap.vy).toBeCloseTo(-4.26, 9);
    expect(flap.y).toBeLessThan(130);
    const steps = stepsUntilOver(flap, NONE, 200);
    expect(steps).toBeLessThan(200);
    expect(flap.y + 10).toBeGreaterThan(260);
  });

  test('through the gap a pillar scores once; out of the gap it ends the game', () => {
    const flap = game();
    flap.step(held({ tap: true }));
    const seen = new Set(flap.pillars);
    for (let n = 0; n < 160; n++) {
      flap.y = 130;
      flap.vy = -0.34;
      expect(flap.step(NONE)).toBe(true);
      flap.pillars.forEach((pillar) => seen.add(pillar));
    }
    expect(flap.score).toBe(1);
    // Each gap is 1.5 smaller for every pillar in the list when it enters.
    expect([...seen].map((pillar) => pillar.gapH)).toEqual([68, 66.5, 65]);

    const crash = game();
    crash.step(held({ tap: true }));
    let steps = 0;
    for (let goesOn = true; goesOn && steps < 200; steps++) {
      crash.y = 40;
      crash.vy = -0.34;
      goesOn = crash.step(NONE);
    }
    // The pillar's left edge passes the bird's right edge (56) on its 99th move; the tap's step made the first.
    expect(steps).toBe(98);
  });
});
