// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { FileEntry } from '../../shared/backendApi';
import {
  asStudySets,
  classFolders,
  materialSections,
  recentStudySets,
  setSummary,
  withoutSet,
  withScore,
  withSetAdded,
  type StudySet,
} from './studySets';

const file = (rel: string): FileEntry => ({
  name: rel.split('/').pop()!,
  rel_path: rel,
  is_dir: false,
  ext: rel.split('.').pop()!,
  size: 1,
  modified: 0,
  children: null,
});
const folder = (rel: string, children: FileEntry[]): FileEntry => ({ ...file(rel), is_dir: true, ext: '', children });

const set = (id: string, createdAt: number, extra: Partial<StudySet> = {}): StudySet => ({
  id,
  kind: 'quiz',
  createdAt,
  className: 'Bio',
  classRel: 'Bio',
  sources: [],
  questions: [],
  ...extra,
});

describe('classes and material', () => {
  const bio = folder('Bio', [
    file('Bio/syllabus.pdf'),
    folder('Bio/Week 1', [file('Bio/Week 1/a.md'), folder('Bio/Week 1/Labs', [file('Bio/Week 1/Labs/lab.docx')])]),
    folder('Bio/General', [file('Bio/General/g.txt')]),
    folder('Bio/Other/Week 1', [file('Bio/Other/Week 1/b.md')]),
    folder('Bio/Empty', []),
  ]);

  it('takes the top-level folders as classes, in tree order', () => {
    expect(classFolders([file('x.md'), bio, folder('Art', [])]).map((f) => f.name)).toEqual(['Bio', 'Art']);
  });

  it('groups files by the folder that holds them, sections in the order met', () => {
    expect(materialSections(bio).map(({ section, files }) => [section, files.map((f) => f.rel_path)])).toEqual([
      ['General', ['Bio/syllabus.pdf', 'Bio/General/g.txt']],
      ['Week 1', ['Bio/Week 1/a.md', 'Bio/Other/Week 1/b.md']],
      ['Labs', ['Bio/Week 1/Labs/lab.docx']],
    ]);
    expect(materialSections(folder('Art', []))).toEqual([]);
  });
});

describe('the study data', () => {
  it.each([
    ['the list a missing file reads as', [], {}],
    ['an object', { Bio: [] }, { Bio: [] }],
    ['a text', 'x', null],
    ['null', null, null],
    ['a number', 3, null],
  ])('reads %s', (_, value, expected) => {
    expect(asStudySets(value)).toEqual(expected);
  });

  it('lists every class in one list, newest first, skipping what is no set', () => {
    const data = { Bio: [set('a', 1), set('b', 5)], Art: [set('c', 3)], Odd: 'x', Bad: [7, null] } as never;
    expect(recentStudySets(data).map((s) => s.id)).toEqual(['b', 'c', 'a']);
  });

  it.each([
    ['a quiz scored 7 of 10', set('a', 1, { questions: Array(10).fill({}), lastScore: { correct: 7, total: 10 } }), 'Bio · 10 questions · last score 7/10'],
    ['one card', set('a', 1, { kind: 'flashcards', cards: [{}] }), 'Bio · 1 cards'],
    ['a set without its list', set('a', 1, { questions: 'abc' }), 'Bio · 0 questions'],
  ])('sums up %s', (_, stored, line) => {
    expect(setSummary(stored)).toBe(line);
  });

  it('adds first, scores only the quiz with that id, deletes leaving an empty list', () => {
    const older = set('old', 1);
    const cards = set('old', 2, { kind: 'flashcards', classRel: 'Bio' });
    let data = withSetAdded({ Bio: [older, cards] }, set('new', 3));
    expect(data.Bio.map((s) => s.id)).toEqual(['new', 'old', 'old']);
    data = withScore(data, 'Bio', 'old', { correct: 1, total: 2 });
    expect(data.Bio.map((s) => s.lastScore)).toEqual([undefined, { correct: 1, total: 2 }, undefined]);
    expect(withoutSet({ Bio: [older] }, 'Bio', 'old')).toEqual({ Bio: [] });
  });

  it('treats a class key from the file as an ordinary name', () => {
    expect(withSetAdded({}, set('a', 1, { classRel: '__proto__' }))['__proto__']).toHaveLength(1);
    expect(Object.keys(withSetAdded({}, set('a', 1, { classRel: 'constructor' })))).toEqual(['constructor']);
  });
});
