import { describe, expect, it } from 'vitest';
import type { FileEntry } from '../../shared/backendApi';
import { childCountLine, countByExt, fileTypeRows, folderSizeRanking, treeCounts } from './counts';
import { rebuildFolderPath } from './folderPath';
import { templateName } from './templateName';

const file = (rel: string): FileEntry => {
  const name = rel.split('/').pop()!;
  const dot = name.lastIndexOf('.');
  return {
    name,
    rel_path: rel,
    is_dir: false,
    ext: dot > 0 ? name.slice(dot + 1).toLowerCase() : '',
    size: 1,
    modified: 0,
    children: null,
  };
};
const folder = (rel: string, children: FileEntry[] = []): FileEntry => ({
  name: rel.split('/').pop()!,
  rel_path: rel,
  is_dir: true,
  ext: '',
  size: 0,
  modified: 0,
  children,
});

describe('childCountLine', () => {
  it.each([
    [folder('a'), 'empty'],
    [folder('a', [folder('a/b')]), '1 folder'],
    [folder('a', [file('a/x.txt')]), '1 file'],
    [folder('a', [folder('a/b'), folder('a/c'), file('a/x.txt')]), '2 folders · 1 file'],
    [folder('a', [folder('a/b', [file('a/b/deep.txt')]), file('a/x'), file('a/y')]), '1 folder · 2 files'],
  ])('%#', (entry, line) => {
    expect(childCountLine(entry)).toBe(line);
  });
});

describe('tree statistics', () => {
  const week2 = folder('Bio/Week 2', [file('Bio/Week 2/a.pdf'), file('Bio/Week 2/b.pdf'), folder('Bio/Week 2/x')]);
  const bio = folder('Bio', [week2, file('Bio/notes.md'), file('Bio/Makefile')]);
  const chem = folder('Chem', [file('Chem/lab.docx')]);
  const empty = folder('Empty');
  const tree = [bio, chem, empty, file('README.md')];

  it('counts every folder and file below the view, each folder counting itself', () => {
    expect(treeCounts(tree)).toEqual({ folders: 5, files: 6 });
    expect(treeCounts([])).toEqual({ folders: 0, files: 0 });
  });

  it('counts files by extension, without one under "other", in a Map', () => {
    const withOddNames = [...tree, file('x.constructor'), file('y.__proto__'), file('z.__proto__')];
    expect([...countByExt(withOddNames)]).toEqual([
      ['pdf', 2],
      ['md', 2],
      ['other', 1],
      ['docx', 1],
      ['constructor', 1],
      ['__proto__', 2],
    ]);
  });

  it('ranks folders by one plus everything below them, ties in tree order', () => {
    expect(folderSizeRanking([bio, chem, empty]).map((r) => [r.folder.name, r.items])).toEqual([
      ['Bio', 7],
      ['Chem', 2],
      ['Empty', 1],
    ]);
    const tie = folderSizeRanking([folder('b', [file('b/1')]), folder('a', [file('a/1')])]);
    expect(tie.map((r) => r.folder.name)).toEqual(['b', 'a']);
  });
});

describe('fileTypeRows', () => {
  it('keeps up to six kinds, labelled and coloured by type', () => {
    const rows = fileTypeRows(new Map([['md', 1], ['pdf', 3], ['other', 2]]));
    expect(rows.map((r) => [r.label, r.count])).toEqual([
      ['PDF', 3],
      ['OTHER', 2],
      ['Markdown', 1],
    ]);
    expect(rows[0].color).toBe('var(--exam)');
  });

  it('folds the kinds past the fifth into "Other" when there are seven', () => {
    const counts = new Map([['a', 7], ['b', 6], ['c', 5], ['d', 4], ['e', 3], ['f', 2], ['g', 1]]);
    expect(fileTypeRows(counts).map((r) => [r.label, r.count])).toEqual([
      ['A', 7],
      ['B', 6],
      ['C', 5],
      ['D', 4],
      ['E', 3],
      ['Other', 3],
    ]);
  });
});

describe('templateName', () => {
  it.each([
    ['Document', 'qvdoc', [], 'Document.qvdoc'],
    ['Document', 'qvdoc', ['Document.qvdoc'], 'Document 2.qvdoc'],
    ['Notes', 'md', ['Notes.md', 'Notes 2.md', 'Notes 4.md'], 'Notes 3.md'],
    ['Notes', 'md', ['notes.md'], 'Notes.md'],
  ])('%s.%s among %j', (base, ext, taken, name) => {
    expect(templateName(base, ext, taken)).toBe(name);
  });
});

describe('rebuildFolderPath', () => {
  const tree = [folder('A', [folder('A/B', [folder('A/B/C')])])];
  const path = [tree[0], tree[0].children![0], tree[0].children![0].children![0]];

  it('finds the same folders in a reloaded tree', () => {
    const reloaded = structuredClone(tree);
    const rebuilt = rebuildFolderPath(reloaded, path);
    expect(rebuilt.map((f) => f.rel_path)).toEqual(['A', 'A/B', 'A/B/C']);
    expect(rebuilt[2]).toBe(reloaded[0].children![0].children![0]);
  });

  it('stops at the first folder that vanished or was renamed', () => {
    const renamed = [folder('A', [folder('A/B2', [folder('A/B2/C')])])];
    expect(rebuildFolderPath(renamed, path).map((f) => f.rel_path)).toEqual(['A']);
    expect(rebuildFolderPath([], path)).toEqual([]);
    const nowAFile = [folder('A', [file('A/B')])];
    expect(rebuildFolderPath(nowAFile, path).map((f) => f.rel_path)).toEqual(['A']);
  });
});
