// The direction of imports (shared → views → app) and the rules of hooks.
import { readdirSync } from 'node:fs';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import importX from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

// Every folder of index/ is a view, except the shared code and the app's frame.
const views = readdirSync(new URL('./index', import.meta.url), { withFileTypes: true })
  .filter((entry) => entry.isDirectory() && entry.name !== 'shared' && entry.name !== 'frame')
  .map((entry) => entry.name);

// The few modules of other views a view may import, relative to index/.
const viewImports = {
  arcade: ['./skins'],
  documents: ['./editors'],
  study: ['./terminal/ClaudeCodeHelp.tsx'],
  terminal: ['./assistant/FreeAiPanel.tsx'],
  wizard: ['./assistant/ModelList.tsx', './assistant/useAiKeys.ts'],
};

// The lazily loaded editor modules, outside index/, use the shared code and the editors' own.
const editorModules = ['DocEditor', 'SlidesEditor', 'GraphEditor', 'exporters'];

const importZones = [
  { target: './index/shared', from: './index', except: ['./shared'], message: 'shared code imports no view or app code' },
  ...views.map((view) => ({
    target: `./index/${view}`,
    from: './index',
    except: ['./shared', `./${view}`, './configContext.tsx', ...(viewImports[view] ?? [])],
    message: 'a view imports only itself, shared code, the settings context and the modules listed for it',
  })),
  ...editorModules.map((folder) => ({
    target: `./${folder}`,
    from: './index',
    except: ['./shared', './editors'],
    message: 'an editor module imports only shared code and the editors\' own',
  })),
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
