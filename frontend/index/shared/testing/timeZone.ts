import { afterAll, beforeAll, vi } from 'vitest';

// Runs the enclosing describe block's tests with the local time zone set to `zone`.
export function inTimeZone(zone: string): void {
  beforeAll(() => {
    vi.stubEnv('TZ', zone);
  });
  afterAll(() => {
    vi.unstubAllEnvs();
  });
}
