import { fileURLToPath } from 'node:url';
import { defineConfig } from '../../frontend/node_modules/vite/dist/node/index.js';

const modules = fileURLToPath(new URL('../../frontend/node_modules/', import.meta.url));

// The page's own packages, though this entry lies outside frontend/.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  esbuild: { jsx: 'automatic' },
  resolve: { alias: [{ find: /^(react|react-dom)(\/.*)?$/, replacement: `${modules}$1$2` }] },
  build: { outDir: '/var/tmp/quorvella-graph-typing-bench', emptyOutDir: true, chunkSizeWarningLimit: 8000 },
  logLevel: 'warn',
});
