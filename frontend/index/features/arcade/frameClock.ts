// The cabinet's frame clock: the one place tests replace to drive frames by hand.
export const frameClock = {
  now: (): number => performance.now(),
  request: (callback: () => void): number => requestAnimationFrame(callback),
  cancel: (handle: number): void => cancelAnimationFrame(handle),
};
