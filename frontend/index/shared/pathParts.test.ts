// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { baseName, folderOf, replaceExt } from './pathParts';

describe('replaceExt', () => {
  it.each([
    ['notes/Essay.qvdoc', 'docx', 'notes/Essay.docx'],
    ['Essay', 'docx', 'Essay.docx'],
    ['week.2/Essay', 'docx', 'week.2/Essay.docx'],
    ['Essay.', 'docx', 'Essay..docx'],
    ['a.b.qvslides', 'pptx', 'a.b.pptx'],
    ['week.2\\Essay', 'html', 'week.2\\Essay.html'],
    ['.qvgraph', 'png', '.png'],
    ['', 'png', '.png'],
  ])('%j with %j gives %j', (path, ext, expected) => {
    expect(replaceExt(path, ext)).toBe(expected);
  });
});

describe('baseName', () => {
  it.each([
    ['Course/Week 1/Notes.qvdoc', 'Notes.qvdoc'],
    ['Course\\Notes.qvdoc', 'Notes.qvdoc'],
    ['Notes.qvdoc', 'Notes.qvdoc'],
    ['Course/', ''],
    ['a\\b/c', 'c'],
    ['a/b\\c', 'c'],
  ])('%j gives %j', (path, expected) => {
    expect(baseName(path)).toBe(expected);
  });
});

describe('folderOf', () => {
  it.each([
    ['Course/Week 1/Notes.qvdoc', 'Course/Week 1'],
    ['Notes.qvdoc', ''],
  ])('%j gives %j', (path, expected) => {
    expect(folderOf(path)).toBe(expected);
  });
});
