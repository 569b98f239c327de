// The points of each equation over the x range: n + 1 samples, NaN where the value is not a finite number,
// no point where the evaluation fails. Each expression is compiled once per sampling; points of an
// expression whose text, range and count are unchanged since the last sampling are reused.
import { compileEquation } from './restrictedMath';

export type Point = { x: number; y: number };
type Range = { xmin: number; xmax: number };

// An expression that takes longer than this over all its samples draws nothing, so the page stays responsive.
export const EQUATION_BUDGET_MS = 250;

export function samplePoints(text: string, { xmin, xmax }: Range, intervals: number): Point[] {
  const evaluate = compileEquation(text);
  if (!evaluate) return [];
  const points: Point[] = [];
  const started = performance.now();
  for (let k = 0; k <= intervals; k++) {
    const x = xmin + ((xmax - xmin) * k) / intervals;
    try {
      const y = evaluate(x);
      points.push({ x, y: Number.isFinite(y) ? y : NaN });
    } catch {
      // No point where the evaluation fails.
    }
    if (performance.now() - started > EQUATION_BUDGET_MS) return [];
  }
  return points;
}

export class EquationSampler {
  private last = new Map<string, Point[]>();

  sample(texts: string[], range: Range, intervals: number): Point[][] {
    const next = new Map<string, Point[]>();
    const result = texts.map((text) => {
      const key = JSON.stringify([text, range.xmin, range.xmax, intervals]);
      const points = next.get(key) ?? this.last.get(key) ?? samplePoints(text, range, intervals);
      next.set(key, points);
      return points;
    });
    this.last = next;
    return result;
  }
}
