import { fileURLToPath } from 'node:url';
import { nodePolyfills } from '../../frontend/node_modules/vite-plugin-node-polyfills/dist/index.js';
import { defineConfig } from '../../frontend/node_modules/vite/dist/node/index.js';

const modules = fileURLToPath(new URL('../../frontend/node_modules/', import.meta.url));

// The page's own packages, though this entry lies outside frontend/.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  esbuild: { jsx: 'automatic' },
  plugins: [
    nodePolyfills({
      include: ['buffer', 'crypto', 'events', 'fs', 'http', 'https', 'path', 'punycode', 'stream', 'url', 'util', 'zlib'],
      globals: { Buffer: true, global: true, process: true },
    }),
  ],
  resolve: { alias: [{ find: /^(react|react-dom)(\/.*)?$/, replacement: `${modules}$1$2` }] },
  build: { outDir: '/var/tmp/quorvella-editor-typing-bench', emptyOutDir: true, chunkSizeWarningLimit: 8000 },
  logLevel: 'warn',
});
