// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { ESLint } from 'eslint';
import { fileURLToPath } from 'node:url';

// The tiers as the project's own lint configuration enforces them, on a module placed in each tier.
const frontend = fileURLToPath(new URL('..', import.meta.url));
const eslint = new ESLint({ cwd: frontend });

const cases = [
  { file: 'index/pages/todo/probe.ts', imports: '../calendar/CalendarTab', refused: 'a page imports no other page' },
  { file: 'index/features/arcade/probe.ts', imports: '../tour/startTour', refused: 'a feature imports no other feature' },
  { file: 'index/features/tour/probe.ts', imports: '../../pages/todo/TodoTab', refused: 'a feature imports no page or app code' },
  { file: 'index/shared/probe.ts', imports: '../features/update/UpdateBanner', refused: 'shared code imports nothing above it' },
  { file: 'index/pages/todo/probe.ts', imports: '../../features/update/UpdateBanner', refused: null },
  { file: 'index/app/probe.ts', imports: '../pages/todo/TodoTab', refused: null },
];

describe('the import tiers', () => {
  test.each(cases)('$file importing $imports', async ({ file, imports, refused }) => {
    const [result] = await eslint.lintText(`export * from '${imports}';\n`, { filePath: `${frontend}/${file}` });
    const zoneMessages = result.messages.filter((message) => message.ruleId === 'import-x/no-restricted-paths');
    expect(zoneMessages.map((message) => message.message)).toEqual(refused ? [expect.stringContaining(refused)] : []);
    expect(result.messages.filter((message) => message.severity === 2 && message.ruleId !== 'import-x/no-restricted-paths')).toEqual([]);
    // The first lint loads the type-aware rules' whole program: seconds, and more beside a build.
  }, 120_000);
});
