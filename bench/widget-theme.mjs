// The page's terminal theme, read from its widget options, for the benchmarks' bare widgets.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

export function widgetTheme(root) {
  const options = readFileSync(join(root, 'frontend/index/pages/terminal/widgetOptions.ts'), 'utf8');
  return Object.fromEntries([...options.matchAll(/^\s+(\w+): '(#[0-9a-f]+)',$/gm)].map((m) => [m[1], m[2]]));
}
