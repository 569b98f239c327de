import { useEffect, useMemo, useState } from 'react';
import type { GraphFile } from '../formats';
import { sampleCount } from './buildChart';
import type { EquationSampler } from './equationSampler';
import type { Range, Sampled } from './sampled';

type Request = { texts: string[]; range: Range; intervals: number };
const requestOf = (text: string) => JSON.parse(text) as Request;

// What each equation of `math` draws: what `sampler` knew when the equations last changed, then what their
// sampling settled to. Nothing is sampled for null (a graph of data); the sampler's thread ends with the view.
export function useSampledEquations(sampler: EquationSampler, math: GraphFile['math'] | null): (Sampled | undefined)[] {
  const request = math
    ? JSON.stringify({
        texts: math.exprs.map((expr) => expr.text),
        range: { xmin: math.window.xmin, xmax: math.window.xmax },
        intervals: sampleCount(math.samples),
      })
    : null;
  const [settled, setSettled] = useState<{ request: string; sampled: Sampled[] } | null>(null);
  useEffect(() => () => sampler.close(), [sampler]);
  useEffect(() => {
    if (request === null) return;
    const { texts, range, intervals } = requestOf(request);
    let live = true;
    void sampler.sample(texts, range, intervals).then((sampled) => {
      if (live) setSettled({ request, sampled });
    });
    return () => {
      live = false;
    };
  }, [sampler, request]);
  const known = useMemo(() => {
    if (request === null) return [];
    const { texts, range, intervals } = requestOf(request);
    return sampler.known(texts, range, intervals);
  }, [sampler, request]);
  return settled !== null && settled.request === request ? settled.sampled : known;
}
