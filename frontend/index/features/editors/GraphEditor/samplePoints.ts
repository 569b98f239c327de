// The points of an equation over the x range: n + 1 samples, NaN where the value is not a finite number,
// no point where the evaluation fails. Runs on the sampling thread (equationWorker.ts).
import { failureText } from '../../../shared/failureText';
import { compileEquation } from './restrictedMath';
import { notDrawn, TOO_SLOW, type Point, type Range, type Sampled } from './sampled';

// An expression that takes longer than this over all its samples draws nothing.
export const EQUATION_BUDGET_MS = 250;

export function samplePoints(text: string, { xmin, xmax }: Range, intervals: number): Sampled {
  const evaluate = compileEquation(text);
  if (!evaluate) return { points: [], failure: null };
  const points: Point[] = [];
  let firstFailure: unknown = null;
  const started = performance.now();
  for (let k = 0; k <= intervals; k++) {
    const x = xmin + ((xmax - xmin) * k) / intervals;
    try {
      const y = evaluate(x);
      points.push({ x, y: Number.isFinite(y) ? y : NaN });
    } catch (error) {
      firstFailure ??= error;
    }
    if (performance.now() - started > EQUATION_BUDGET_MS) return { points: [], failure: TOO_SLOW };
  }
  // An expression that fails at every sample says why.
  const failure = points.length === 0 && firstFailure !== null ? notDrawn(failureText(firstFailure)) : null;
  return { points, failure };
}
