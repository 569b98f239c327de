// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { samplePoints } from './samplePoints';
import { TOO_SLOW } from './sampled';

const range = { xmin: -1, xmax: 1 };

describe('samplePoints', () => {
  it('gives n + 1 evenly spaced samples from xmin to xmax', () => {
    expect(samplePoints('2x', range, 4)).toEqual({
      points: [
        { x: -1, y: -2 },
        { x: -0.5, y: -1 },
        { x: 0, y: 0 },
        { x: 0.5, y: 1 },
        { x: 1, y: 2 },
      ],
      failure: null,
    });
  });

  it('leaves out the samples whose evaluation fails', () => {
    // The function of a matrix throws; the other branch evaluates.
    const { points, failure } = samplePoints('x > 0 ? x : zeros(2, 2)', range, 4);
    expect(points.map((point) => point.x)).toEqual([0.5, 1]);
    expect(failure).toBeNull();
  });

  it('an infinite value is a gap', () => {
    expect(samplePoints('1/x', range, 2).points[1].y).toBeNaN();
  });

  it.each([
    ['factorial(numeric("1e12", "BigNumber"))', 'Not drawn: numeric is not available in equations'],
    ['y * 2', 'Not drawn: Undefined symbol y'],
    ['x +', null],
    ['[1, 2]', null],
  ])('%s draws nothing and says %j', (text, failure) => {
    expect(samplePoints(text, range, 4)).toEqual({ points: [], failure });
  });

  it('an expression past the budget over its samples draws nothing and says it is too slow', () => {
    // 100,001 samples of a sum of 3,000 terms: far more than the budget on any machine.
    const slow = 'sum(' + Array.from({ length: 3000 }, () => 'sin(x)').join(',') + ')';
    expect(samplePoints(slow, range, 100000)).toEqual({ points: [], failure: TOO_SLOW });
  });
});
