import { defineConfig } from 'vite';
import { nodePolyfills } from 'vite-plugin-node-polyfills';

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
    outDir: 'dist',
    modulePreload: { polyfill: false },
    chunkSizeWarningLimit: 8000,
  },
  server: { port: 1420, strictPort: true },
  test: {
    environment: 'jsdom',
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules/**', 'e2e/**'],
    // The tests run beside the type check and the linter; a test that renders a whole view can take seconds then.
    testTimeout: 15_000,
  },
});
