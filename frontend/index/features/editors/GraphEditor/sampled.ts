// What sampling an equation answers, on both sides of the sampling thread.
export type Point = { x: number; y: number };
export type Range = { xmin: number; xmax: number };
export type SampleRequest = { text: string; range: Range; intervals: number };
// The points of one equation; when it draws nothing for a reason to tell, the reason.
export type Sampled = { points: Point[]; failure: string | null };

// The sampling thread's first message.
export const WORKER_READY = 'ready';

export const TOO_SLOW = 'Not drawn: this equation takes too long to evaluate.';
export const notDrawn = (reason: string) => `Not drawn: ${reason}`;
