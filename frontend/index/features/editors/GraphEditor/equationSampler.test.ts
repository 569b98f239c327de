import { describe, expect, it } from 'vitest';
import { EquationSampler, samplePoints } from './equationSampler';

const range = { xmin: -1, xmax: 1 };

describe('samplePoints', () => {
  it('gives n + 1 evenly spaced samples from xmin to xmax', () => {
    expect(samplePoints('2x', range, 4)).toEqual([
      { x: -1, y: -2 },
      { x: -0.5, y: -1 },
      { x: 0, y: 0 },
      { x: 0.5, y: 1 },
      { x: 1, y: 2 },
    ]);
  });

  it('leaves out the samples whose evaluation fails', () => {
    // The function of a matrix throws; the other branch evaluates.
    expect(samplePoints('x > 0 ? x : zeros(2, 2)', range, 4).map((point) => point.x)).toEqual([0.5, 1]);
  });

  it('an infinite value is a gap', () => {
    expect(samplePoints('1/x', range, 2)[1].y).toBeNaN();
  });
});

describe('EquationSampler', () => {
  it('reuses the points of an unchanged expression, range and count; resamples what changed', () => {
    const sampler = new EquationSampler();
    const [a, b] = sampler.sample(['x', 'x^2'], range, 4);
    const [a2, b2] = sampler.sample(['x', 'x^2'], range, 4);
    expect(a2).toBe(a);
    expect(b2).toBe(b);
    const [a3] = sampler.sample(['x'], { xmin: 0, xmax: 1 }, 4);
    expect(a3).not.toBe(a);
    expect(a3[0]).toEqual({ x: 0, y: 0 });
    const [a4] = sampler.sample(['x'], { xmin: 0, xmax: 1 }, 8);
    expect(a4).toHaveLength(9);
  });

  it('forgets what the last sampling did not use', () => {
    const sampler = new EquationSampler();
    const [first] = sampler.sample(['sin(x)'], range, 4);
    sampler.sample(['cos(x)'], range, 4);
    expect(sampler.sample(['sin(x)'], range, 4)[0]).not.toBe(first);
  });
});
