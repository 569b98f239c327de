import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { PRESS } from '../../shared/skins/skins';
import { ArcadeCabinet } from './ArcadeCabinet';
import { GAMES } from './arcadeGames';
import { frameClock } from './frameClock';
import type { ArcadeGame, GameInput } from './game';

// A canvas context that takes every call and setting.
function fakeContext(): CanvasRenderingContext2D {
  return new Proxy({} as Record<string | symbol, unknown>, {
    get: (target, name) => (name in target ? target[name] : () => ({})),
    set: (target, name, value) => ((target[name] = value), true),
  }) as unknown as CanvasRenderingContext2D;
}

let now = 0;
let pending: (() => void) | null = null;

// Runs the waiting display frame at `at` milliseconds.
function frameAt(at: number) {
  now = at;
  const callback = pending;
  pending = null;
  expect(callback, 'a frame is waiting').not.toBeNull();
  act(() => callback!());
}

beforeEach(() => {
  now = 0;
  pending = null;
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation((() => fakeContext()) as never);
  vi.spyOn(frameClock, 'now').mockImplementation(() => now);
  vi.spyOn(frameClock, 'request').mockImplementation((callback) => {
    pending = callback;
    return 1;
  });
  vi.spyOn(frameClock, 'cancel').mockImplementation(() => {
    pending = null;
  });
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

// A game that records its inputs, scores one per step, and ends on the step named by `endAt`.
function fakeGame(options: { stepMs?: number; endAt?: number; finalScore?: number } = {}) {
  const inputs: GameInput[] = [];
  const def: ArcadeGame = {
    id: 'fake',
    title: 'Fake',
    kicker: 'Vol. 00',
    controls: 'Any key',
    hint: 'A hint',
    stepMs: options.stepMs,
    create: () => {
      const game = {
        score: 0,
        step: (input: GameInput) => {
          inputs.push(input);
          game.score = options.finalScore !== undefined && inputs.length === options.endAt ? options.finalScore : inputs.length;
          return inputs.length !== options.endAt;
        },
        draw: () => {},
      };
      return game;
    },
  };
  return { def, inputs };
}

function mount(def: ArcadeGame) {
  render(<ArcadeCabinet def={def} pal={PRESS.pal} />);
  return screen.getByRole('application');
}

const key = (name: string, init: KeyboardEventInit = {}) => fireEvent.keyDown(window, { key: name, ...init });
const keyUp = (name: string) => fireEvent.keyUp(window, { key: name });
const scoreText = () => document.querySelector('.arcade-hud .arcade-stat-num')!.textContent;

// The first render and the Flap run of 625 frames take seconds on a busy machine.
describe('the loop', { timeout: 30_000 }, () => {
  test('a 500 ms stall counts as 120 ms: seven steps of 1000/60 ms', () => {
    const { def, inputs } = fakeGame();
    fireEvent.click(mount(def));
    frameAt(500);
    expect(inputs).toHaveLength(7);
    expect(scoreText()).toBe('0007');
    // 120 − 7 × 16.67 = 3.33 ms carried over.
    frameAt(500 + 13.5);
    expect(inputs).toHaveLength(8);
  });

  test('at most 8 steps run in one frame; the rest of the catch-up waits for the next', () => {
    const { def, inputs } = fakeGame({ stepMs: 10 });
    fireEvent.click(mount(def));
    frameAt(500);
    expect(inputs).toHaveLength(8);
    frameAt(500);
    expect(inputs).toHaveLength(12);
    frameAt(500);
    expect(inputs).toHaveLength(12);
  });

  test('the accumulator and the frame time start afresh when the loop restarts', () => {
    const { def, inputs } = fakeGame({ stepMs: 10 });
    const canvas = mount(def);
    fireEvent.click(canvas);
    frameAt(19);
    expect(inputs).toHaveLength(1);
    act(() => canvas.blur());
    expect(pending).toBeNull();
    expect(screen.getByText('Paused')).toBeTruthy();
    now = 5000;
    act(() => canvas.focus());
    expect(screen.queryByText('Paused')).toBeNull();
    // 9 ms left over before the pause would make a step of these 2 ms.
    frameAt(5002);
    expect(inputs).toHaveLength(1);
    frameAt(5010);
    expect(inputs).toHaveLength(2);
  });

  test('held keys are cleared when the canvas or the window loses the focus', () => {
    const { def, inputs } = fakeGame();
    const canvas = mount(def);
    fireEvent.click(canvas);
    key('ArrowRight');
    frameAt(17);
    expect(inputs.at(-1)).toMatchObject({ right: true });
    act(() => canvas.blur());
    act(() => canvas.focus());
    frameAt(34);
    expect(inputs.at(-1)).toMatchObject({ right: false });
    key('a');
    frameAt(51);
    expect(inputs.at(-1)).toMatchObject({ left: true });
    fireEvent.blur(window);
    act(() => canvas.focus());
    frameAt(68);
    expect(inputs.at(-1)).toMatchObject({ left: false });
  });

  // What WebKitGTK sends when another window takes the focus: blur on the canvas and on the window, no
  // focusout; and focus events on both when the window comes back.
  test('another window taking the focus pauses play; coming back, the game waits for a click', () => {
    const { def, inputs } = fakeGame();
    const canvas = mount(def);
    fireEvent.click(canvas);
    frameAt(17);
    act(() => {
      canvas.dispatchEvent(new FocusEvent('blur'));
      window.dispatchEvent(new FocusEvent('blur'));
    });
    expect(screen.getByText('Paused')).toBeTruthy();
    expect(pending).toBeNull();
    act(() => {
      window.dispatchEvent(new FocusEvent('focus'));
      if (document.activeElement === canvas) canvas.dispatchEvent(new FocusEvent('focus'));
    });
    expect(screen.getByText('Paused')).toBeTruthy();
    expect(pending).toBeNull();
    key(' ');
    expect(inputs).toHaveLength(1);
    now = 1000;
    fireEvent.click(screen.getByText('Click to resume'));
    expect(screen.queryByText('Paused')).toBeNull();
    frameAt(1017);
    expect(inputs).toHaveLength(2);
    expect(inputs.at(-1)).toMatchObject({ tap: false });
  });

  test('Space on the idle screen starts without a tap; the next press is one tap', () => {
    const { def, inputs } = fakeGame();
    const canvas = mount(def);
    act(() => canvas.focus());
    expect(key(' ')).toBe(false);
    expect(screen.queryByText(def.title)).toBeNull();
    frameAt(17);
    expect(inputs).toEqual([{ left: false, right: false, up: true, down: false, tap: false }]);
    keyUp(' ');
    key('Enter');
    // An auto-repeat is no new press.
    key('Enter', { repeat: true });
    frameAt(51);
    expect(inputs.map((input) => input.tap)).toEqual([false, true, false]);
  });

  test.each([{ ctrlKey: true }, { altKey: true }, { metaKey: true }])('keys with %j are left alone', (modifier) => {
    const { def, inputs } = fakeGame();
    const canvas = mount(def);
    act(() => canvas.focus());
    expect(key(' ', modifier)).toBe(true);
    expect(pending).toBeNull();
    fireEvent.click(canvas);
    key('ArrowLeft', modifier);
    frameAt(17);
    expect(inputs).toEqual([{ left: false, right: false, up: false, down: false, tap: false }]);
  });

  test('keys typed into a field elsewhere reach it', () => {
    const { def } = fakeGame();
    mount(def);
    const field = document.createElement('input');
    document.body.appendChild(field);
    field.focus();
    for (const name of [' ', 'Enter', 'ArrowUp', 'ArrowLeft', 'w', 'a', 's', 'd']) expect(key(name)).toBe(true);
    expect(pending).toBeNull();
    expect(screen.getByText('Fake')).toBeTruthy();
    field.remove();
  });

  test('a game that ends below the best shows it and stores nothing; a new best is stored', () => {
    localStorage.setItem('quorvella:arcade:fake', '42');
    const low = fakeGame({ endAt: 3 });
    fireEvent.click(mount(low.def));
    expect(screen.getByText('0042')).toBeTruthy();
    frameAt(100);
    expect(low.inputs).toHaveLength(3);
    expect(pending).toBeNull();
    expect(screen.getByText('Game Over')).toBeTruthy();
    expect(document.querySelector('.arcade-final')!.textContent).toBe('0003');
    expect(screen.getByText('Best 0042')).toBeTruthy();
    expect(localStorage.getItem('quorvella:arcade:fake')).toBe('42');

    // Retry starts afresh; a tie shows "New record" and stores nothing.
    localStorage.setItem('quorvella:arcade:fake', '42');
    cleanup();
    const tie = fakeGame({ endAt: 2, finalScore: 42 });
    fireEvent.click(mount(tie.def));
    frameAt(150);
    expect(screen.getByText('New record')).toBeTruthy();
    fireEvent.click(screen.getByText('Retry'));
    expect(scoreText()).toBe('0000');
    expect(screen.queryByText('Game Over')).toBeNull();

    cleanup();
    const high = fakeGame({ endAt: 2, finalScore: 77 });
    fireEvent.click(mount(high.def));
    frameAt(200);
    expect(screen.getByText('New record')).toBeTruthy();
    expect(localStorage.getItem('quorvella:arcade:fake')).toBe('77');
    expect(document.querySelector('.arcade-hud .right .arcade-stat-num')!.textContent).toBe('0077');
  });

  test('Flap started by Space and never tapped: ten seconds later no game is over', () => {
    const canvas = mount(GAMES.flap);
    act(() => canvas.focus());
    key(' ');
    keyUp(' ');
    for (let at = 16; at <= 10_000; at += 16) frameAt(at);
    expect(screen.queryByText('Game Over')).toBeNull();
    expect(pending).not.toBeNull();
    key(' ');
    for (let at = 10_016; at <= 13_000 && pending; at += 16) frameAt(at);
    expect(screen.getByText('Game Over')).toBeTruthy();
  });
});
