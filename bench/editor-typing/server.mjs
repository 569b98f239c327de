// Builds the editor-typing page and serves it with a stand-in for the two file commands the editors use:
// read_text_file answers the file shown (`show`), every other command null. Also starts Debian's Chromium.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { extname, join } from 'node:path';

const require = createRequire(new URL('../../frontend/package.json', import.meta.url));
const { chromium } = require('playwright-core');
const out = '/var/tmp/quorvella-editor-typing-bench';
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
export const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.floor(values.length * p)];

// `files` maps a name to the text of a file of kind `ext`; `show(name)` makes it the one read and gives the URL.
export async function startEditorBench(ext, files) {
  execFileSync('frontend/node_modules/.bin/vite', ['build', '--config', 'bench/editor-typing/vite.config.mjs'], {
    stdio: 'inherit',
  });
  let current;
  const server = createServer((request, response) => {
    if (request.url.startsWith('/ipc/')) {
      const command = decodeURIComponent(request.url.slice(5));
      response.setHeader('X-Quorvella-Status', 'ok');
      response.end(command === 'read_text_file' ? JSON.stringify(files[current]) : 'null');
      return;
    }
    const pathname = request.url.split('?')[0];
    const path = join(out, pathname === '/' ? 'index.html' : pathname);
    try {
      response.setHeader('Content-Type', types[extname(path)] ?? 'application/octet-stream');
      response.end(readFileSync(path));
    } catch {
      response.statusCode = 404;
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  return {
    browser,
    show(name) {
      current = name;
      return `http://127.0.0.1:${server.address().port}/?ext=${ext}`;
    },
    async close() {
      await browser.close();
      server.close();
    },
  };
}
