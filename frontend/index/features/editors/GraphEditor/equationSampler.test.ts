// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { EquationSampler } from './equationSampler';
import { samplePoints } from './samplePoints';
import { TOO_SLOW, WORKER_READY, type SampleRequest } from './sampled';

const range = { xmin: -1, xmax: 1 };

// A stand-in for the sampling thread: it answers as the real one does, except that an equation in `hangs`
// never returns, and one named "crash" fails the thread. `start: 'fails'` makes the thread fail to load.
class ThreadStandIn {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  terminated = false;
  constructor(
    private readonly hangs: Set<string>,
    start: 'loads' | 'fails',
    readonly posted: string[],
  ) {
    queueMicrotask(() => (start === 'loads' ? this.message(WORKER_READY) : this.error('the module did not load')));
  }
  postMessage(request: SampleRequest) {
    this.posted.push(request.text);
    if (this.hangs.has(request.text)) return;
    if (request.text === 'crash') queueMicrotask(() => this.error('Uncaught RangeError: too deep'));
    else queueMicrotask(() => this.message(samplePoints(request.text, request.range, request.intervals)));
  }
  terminate() {
    this.terminated = true;
  }
  private message(data: unknown) {
    if (!this.terminated) this.onmessage?.({ data } as MessageEvent);
  }
  private error(message: string) {
    if (!this.terminated) this.onerror?.({ message, preventDefault: () => {} } as ErrorEvent);
  }
}

// A short wait by default: only an equation that never answers meets it.
function sampler({ hangs = [] as string[], starts = ['loads'] as Array<'loads' | 'fails'>, waitMs = 30 } = {}) {
  const threads: ThreadStandIn[] = [];
  const posted: string[] = [];
  const start = () => {
    const thread = new ThreadStandIn(new Set(hangs), starts[Math.min(threads.length, starts.length - 1)], posted);
    threads.push(thread);
    return thread as unknown as Worker;
  };
  return { sampler: new EquationSampler(start, waitMs), threads, posted };
}

describe('EquationSampler', () => {
  it('samples on the thread, reuses an unchanged expression, range and count, and resamples what changed', async () => {
    const { sampler: s, threads, posted } = sampler();
    expect(s.known(['x'], range, 4)).toEqual([undefined]);
    const [a, b] = await s.sample(['x', 'x^2'], range, 4);
    expect(a).toEqual(samplePoints('x', range, 4));
    expect(b.points[0]).toEqual({ x: -1, y: 1 });
    expect(s.known(['x^2', 'x'], range, 4)).toEqual([b, a]);
    const [a2, b2] = await s.sample(['x', 'x^2'], range, 4);
    expect(a2).toBe(a);
    expect(b2).toBe(b);
    const [a3] = await s.sample(['x'], { xmin: 0, xmax: 1 }, 8);
    expect(a3.points).toHaveLength(9);
    expect(posted).toEqual(['x', 'x^2', 'x']);
    expect(threads).toHaveLength(1);
    // What the last sampling did not use is forgotten.
    expect(s.known(['x^2'], range, 4)).toEqual([undefined]);
  });

  it('an evaluation that does not return ends its thread and is too slow; the next equation gets a new thread', async () => {
    const hang = 'factorial(170)';
    const { sampler: s, threads } = sampler({ hangs: [hang] });
    const [slow, fine, crashed, after] = await s.sample([hang, 'x', 'crash', '2x'], range, 4);
    expect(slow).toEqual({ points: [], failure: TOO_SLOW });
    expect(fine).toEqual(samplePoints('x', range, 4));
    expect(crashed).toEqual({ points: [], failure: 'Not drawn: Uncaught RangeError: too deep' });
    expect(after.points).toHaveLength(5);
    expect(threads.map((thread) => thread.terminated)).toEqual([true, true, false]);
    // Known as too slow, it is not tried again while it stays.
    expect(await s.sample([hang, 'x'], range, 4)).toEqual([slow, fine]);
    expect(threads).toHaveLength(3);
  });

  it('a thread that cannot start says so for its equation, and the next sampling starts one again', async () => {
    const { sampler: s, threads } = sampler({ starts: ['fails', 'loads'] });
    const [failed, fine] = await s.sample(['x', '2x'], range, 4);
    expect(failed).toEqual({ points: [], failure: 'Not drawn: the module did not load' });
    expect(fine.points).toHaveLength(5);
    expect(threads.map((thread) => thread.terminated)).toEqual([true, false]);
  });

  it('an equation no longer wanted is not sampled; closing ends the running one without calling it too slow', async () => {
    const hang = 'hangs';
    // Closed long before its wait ends.
    const { sampler: s, threads, posted } = sampler({ hangs: [hang], waitMs: 60_000 });
    const first = s.sample([hang, 'dropped'], range, 4);
    const next = s.sample([hang, 'x'], range, 4);
    await vi.waitFor(() => expect(posted).toEqual([hang]));
    s.close();
    expect(threads[0].terminated).toBe(true);
    await first;
    await next;
    expect(s.known([hang], range, 4)).toEqual([undefined]);
    expect(await s.sample(['x'], range, 4)).toEqual([samplePoints('x', range, 4)]);
    expect(posted).toEqual([hang, 'x']);
  });
});
