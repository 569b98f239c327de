import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import { nodePolyfills } from 'vite-plugin-node-polyfills';

// Page test files share their worker's loaded modules: loading them afresh for every file was most of the
// run's work. A file that replaces modules (`vi.mock`) or loads them again (`vi.resetModules`) would change
// them for the files after it, and the test of the Markdown rules compares the library before and after they
// patch it: those files run isolated.
const isolatedTestFiles = [
  ...['index', 'lint'].flatMap((dir) =>
    readdirSync(fileURLToPath(new URL(dir, import.meta.url)), { recursive: true, encoding: 'utf8' })
      .map((file) => `${dir}/${file}`)
      .filter((file) => /\.test\.tsx?$/.test(file))
      .filter((file) => /\bvi\.(mock|resetModules)\(/.test(readFileSync(new URL(file, import.meta.url), 'utf8'))),
  ),
  'index/shared/markedRules.test.ts',
];

export default defineConfig({
  base: '/',
  define: {},
  esbuild: { jsx: 'automatic' },
  plugins: [
    // The Word writer is built for Node; its chunk alone gets the browser stand-ins of what it imports. Page
    // tests run in Node itself, whose own modules and `process` they need.
    ...(process.env.VITEST
      ? []
      : [
          nodePolyfills({
            include: ['buffer', 'crypto', 'events', 'fs', 'http', 'https', 'path', 'punycode', 'stream', 'url', 'util', 'zlib'],
            globals: { Buffer: true, global: true, process: true },
          }),
        ]),
  ],
  build: {
    // Both engines run ES2022 (WebKitGTK 2.40+, Chromium). An older target makes esbuild lower the syntax
    // the modules ship, and its lowering of `x ||= {}` drops the variable (a ReferenceError in the widget).
    target: 'es2022',
    outDir: 'dist',
    modulePreload: { polyfill: false },
    chunkSizeWarningLimit: 8000,
  },
  server: { port: 1420, strictPort: true },
  test: {
    environment: 'jsdom',
    // The tests run beside the type check and the linter; a test that renders a whole view can take seconds then.
    testTimeout: 15_000,
    setupFiles: ['index/shared/testing/rebindToWindow.ts'],
    // Whether a pool gives every file a process of its own is set for the whole run, not per project: the
    // shared files run in forks that keep their modules, the isolated ones in threads, each file in a new one.
    // A thread cannot change the time zone, so tests that set one stay out of the isolated project.
    poolOptions: { forks: { isolate: false } },
    projects: [
      {
        extends: true,
        test: {
          name: 'shared',
          include: ['**/*.test.ts', '**/*.test.tsx'],
          exclude: ['node_modules/**', 'e2e/**', ...isolatedTestFiles],
          pool: 'forks',
        },
      },
      { extends: true, test: { name: 'isolated', include: isolatedTestFiles, pool: 'threads' } },
    ],
  },
});
