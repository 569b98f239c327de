// The direction of imports between the page's tiers and the rules of hooks.
import { readdirSync } from 'node:fs';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import importX from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

// The page's tiers, top to bottom: app → pages → features → shared. A tier imports only the tiers below it, and
// no page imports another page, no feature another feature.
const foldersOf = (tier) =>
  readdirSync(new URL(`./index/${tier}`, import.meta.url), { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .map((entry) => entry.name);

const siblingZones = (tier, what) =>
  foldersOf(tier).map((folder) => ({
    target: `./index/${tier}/${folder}`,
    from: `./index/${tier}`,
    except: [`./${folder}`],
    message: `a ${what} imports no other ${what}`,
  }));

const importZones = [
  {
    target: './index/shared',
    from: ['./index/app', './index/pages', './index/features'],
    message: 'shared code imports nothing above it',
  },
  { target: './index/features', from: ['./index/app', './index/pages'], message: 'a feature imports no page or app code' },
  { target: './index/pages', from: './index/app', message: 'a page imports no app code' },
  ...siblingZones('pages', 'page'),
  ...siblingZones('features', 'feature'),
];

export default tseslint.config(
  { ignores: ['dist/', 'node_modules/', 'test-results/'] },
  {
    files: ['**/*.{js,ts,tsx}'],
    languageOptions: { parser: tseslint.parser, sourceType: 'module' },
    plugins: { 'import-x': importX, 'react-hooks': reactHooks },
    settings: {
      // Imported TypeScript files are parsed too, so cycles through them are found.
      'import-x/parsers': { '@typescript-eslint/parser': ['.ts', '.tsx'] },
      'import-x/resolver-next': [createTypeScriptImportResolver()],
    },
    rules: {
      'import-x/no-restricted-paths': ['error', { zones: importZones }],
      'import-x/no-cycle': 'error',
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
    },
  },
);
