import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';

// Browser tests: the real test host behind the real page in Debian's Chromium. One file per core at a time
// (the cores this process may run on).
export default defineConfig({
  test: {
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: true,
    maxWorkers: availableParallelism(),
  },
});
