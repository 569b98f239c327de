// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { joinPath } from './joinPath';

describe('joinPath', () => {
  it.each([
    ['C:\\w\\', 'a\\b.txt', 'C:/w/a/b.txt'],
    ['/home/u/ws', 'notes.md', '/home/u/ws/notes.md'],
    ['/home/u/ws//', 'notes.md', '/home/u/ws/notes.md'],
    ['/home/u/ws/\\/', 'a/b', '/home/u/ws/a/b'],
    ['C:/w', 'Class 1/file.pdf', 'C:/w/Class 1/file.pdf'],
    ['', 'x', '/x'],
    ['/', 'x', '/x'],
    ['/w', '', '/w/'],
  ])('joins %j and %j into %j', (folder, name, joined) => {
    expect(joinPath(folder, name)).toBe(joined);
  });
});
