// The equations' points, sampled on a thread of their own: an evaluation that does not return (a library's
// loop over a huge value) holds only that thread, which is ended past its wait and started afresh for the
// next equation. Points of an equation whose text, range and count are unchanged are reused.
import { failureText } from '../../../shared/failureText';
import { notDrawn, TOO_SLOW, WORKER_READY, type Range, type SampleRequest, type Sampled } from './sampled';

// The longest one equation's sampling may take once the thread is ready. The thread keeps to a far smaller
// budget between samples (samplePoints), so only an evaluation that does not return meets this.
export const EVALUATION_WAIT_MS = 2000;

export type StartWorker = () => Worker;

const startEquationWorker: StartWorker = () =>
  new Worker(new URL('./equationWorker.ts', import.meta.url), { type: 'module', name: 'equations' });

type Job = { key: string; request: SampleRequest; done: (sampled: Sampled) => void };
// A started thread; `ready` settles once it has loaded, and fails when it cannot start or is ended first.
type Thread = { worker: Worker; ready: Promise<void>; end: () => void };

const keyOf = (text: string, range: Range, intervals: number) => JSON.stringify([text, range.xmin, range.xmax, intervals]);

function startThread(start: StartWorker): Thread {
  const worker = start();
  let fail: (error: Error) => void = () => {};
  const ready = new Promise<void>((resolve, reject) => {
    fail = reject;
    worker.onmessage = ({ data }) => {
      if (data === WORKER_READY) resolve();
    };
    worker.onerror = (event) => {
      event.preventDefault();
      reject(new Error(event.message || 'the equation thread did not start'));
    };
  });
  const end = () => {
    worker.terminate();
    fail(new Error('the equation thread was ended'));
  };
  return { worker, ready, end };
}

export class EquationSampler {
  // The latest sampling's equations, and what those that are done draw.
  private wanted = new Map<string, Promise<Sampled>>();
  private settled = new Map<string, Sampled>();
  private queue: Job[] = [];
  private pumping = false;
  private thread: Thread | null = null;
  private stopRunning: (() => void) | null = null;

  constructor(
    private readonly start: StartWorker = startEquationWorker,
    private readonly waitMs = EVALUATION_WAIT_MS,
  ) {}

  // What each equation draws as far as it is known: undefined while it is sampled.
  known(texts: string[], range: Range, intervals: number): (Sampled | undefined)[] {
    return texts.map((text) => this.settled.get(keyOf(text, range, intervals)));
  }

  // Samples each equation not known yet and settles once all are. What the last sampling had and this one
  // has not is forgotten, and not sampled if it still waits.
  sample(texts: string[], range: Range, intervals: number): Promise<Sampled[]> {
    const next = new Map<string, Promise<Sampled>>();
    for (const text of texts) {
      const key = keyOf(text, range, intervals);
      if (!next.has(key)) next.set(key, this.wanted.get(key) ?? this.enqueue(key, { text, range, intervals }));
    }
    for (const key of [...this.settled.keys()]) if (!next.has(key)) this.settled.delete(key);
    this.wanted = next;
    this.drop((job) => !next.has(job.key));
    return Promise.all(texts.map((text) => next.get(keyOf(text, range, intervals))!));
  }

  // Ends the thread and forgets every equation.
  close() {
    this.wanted = new Map();
    this.settled.clear();
    this.drop(() => true);
    this.stopRunning?.();
    this.endThread();
  }

  private drop(unwanted: (job: Job) => boolean) {
    const dropped = this.queue.filter(unwanted);
    this.queue = this.queue.filter((job) => !unwanted(job));
    for (const job of dropped) job.done({ points: [], failure: null });
  }

  private enqueue(key: string, request: SampleRequest): Promise<Sampled> {
    let done: (sampled: Sampled) => void = () => {};
    const answer = new Promise<Sampled>((resolve) => (done = resolve));
    // Recorded before any caller hears of it, and only while the equation is still wanted.
    void answer.then((sampled) => {
      if (this.wanted.get(key) === answer) this.settled.set(key, sampled);
    });
    this.queue.push({ key, request, done });
    void this.pump();
    return answer;
  }

  private async pump() {
    if (this.pumping) return;
    this.pumping = true;
    try {
      for (let job = this.queue.shift(); job; job = this.queue.shift()) job.done(await this.run(job.request));
    } finally {
      this.pumping = false;
    }
  }

  private endThread() {
    this.thread?.end();
    this.thread = null;
  }

  private async run(request: SampleRequest): Promise<Sampled> {
    let thread: Thread;
    try {
      thread = this.thread ??= startThread(this.start);
      await thread.ready;
    } catch (error) {
      this.endThread();
      return { points: [], failure: notDrawn(failureText(error)) };
    }
    // Closed while the thread loaded.
    if (this.thread !== thread) return { points: [], failure: null };
    return new Promise<Sampled>((resolve) => {
      const finish = (sampled: Sampled, endThread: boolean) => {
        clearTimeout(timer);
        this.stopRunning = null;
        if (endThread) this.endThread();
        resolve(sampled);
      };
      const timer = setTimeout(() => finish({ points: [], failure: TOO_SLOW }, true), this.waitMs);
      thread.worker.onmessage = ({ data }: MessageEvent<Sampled>) => finish(data, false);
      thread.worker.onerror = (event) => {
        event.preventDefault();
        finish({ points: [], failure: notDrawn(event.message || 'the equation could not be evaluated') }, true);
      };
      this.stopRunning = () => finish({ points: [], failure: null }, true);
      thread.worker.postMessage(request);
    });
  }
}
