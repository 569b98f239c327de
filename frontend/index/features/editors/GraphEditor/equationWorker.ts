// The sampling thread: says it is ready once the expression library has loaded, then answers each request
// with what its equation draws.
import { failureText } from '../../../shared/failureText';
import { samplePoints } from './samplePoints';
import { notDrawn, WORKER_READY, type SampleRequest, type Sampled } from './sampled';

self.onmessage = ({ data }: MessageEvent<SampleRequest>) => {
  let answer: Sampled;
  try {
    answer = samplePoints(data.text, data.range, data.intervals);
  } catch (error) {
    // Compiling an expression can fail too (one nested deeper than the stack).
    answer = { points: [], failure: notDrawn(failureText(error)) };
  }
  self.postMessage(answer);
};
self.postMessage(WORKER_READY);
