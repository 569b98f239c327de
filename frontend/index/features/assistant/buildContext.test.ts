// The context builder over handed-in reads, with fake timers and a fixed clock.
import { utils, write } from '@e965/xlsx';
import JSZip from 'jszip';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { FileEntry } from '../../shared/backendApi';
import { buildContext } from './buildContext';
import type { ChatScope } from './chatScope';
import { classFiles, courseMatches, isSyllabusLike } from './classFiles';
import type { ContextReads } from './extractText';
import * as pdf from './pdfText';
import { TEXT_CACHE } from './textCache';

let nextModified = 1000;
function file(relPath: string, size = 10, modified: number | null = nextModified++): FileEntry {
  const name = relPath.split('/').pop()!;
  const dot = name.lastIndexOf('.');
  return { name, rel_path: relPath, is_dir: false, ext: dot > 0 ? name.slice(dot + 1).toLowerCase() : '', size, modified, children: null };
}
function folder(relPath: string, children: FileEntry[]): FileEntry {
  return { name: relPath.split('/').pop()!, rel_path: relPath, is_dir: true, ext: '', size: 0, modified: 1, children };
}

type Contents = Record<string, string | (() => Promise<string>)>;

// Reads from memory; every file read is counted.
function memoryReads(texts: Contents, data: { calendar?: unknown; todos?: unknown } = {}) {
  const read: string[] = [];
  const answer = (relPath: string) => {
    read.push(relPath);
    const content = texts[relPath];
    if (content === undefined) return Promise.reject('no such file');
    return typeof content === 'function' ? content() : Promise.resolve(content);
  };
  const reads: ContextReads = {
    readTextFile: answer,
    readFileBase64: answer,
    readData: async <T,>(name: string) => {
      const value = (data as Record<string, unknown>)[name];
      if (value instanceof Error) throw value;
      return (value ?? []) as T;
    },
  };
  return { reads, read };
}

const noStatus = () => {};
const sections = (context: string) => context.split('\n');

beforeEach(() => {
  // pdf.js needs a newer Node than the page tests run on; PDFs are read in the browser suite.
  vi.spyOn(pdf, 'pdfText').mockResolvedValue('pdf text');
  TEXT_CACHE.clear();
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-03-09T12:00:00'));
});
afterEach(() => {
  vi.useRealTimers();
});

describe('the schedule', () => {
  const calendar = [
    { id: 'e1', title: 'Lab report', date: '2026-03-12', type: 'assignment', course: 'CS 101', notes: 'two pages' },
    { id: 'e2', title: 'Quiz 1', date: '2026-03-02', type: 'quiz', course: 'Bio' },
    { id: 'e3', title: 'Office hours', date: '2026-03-09' },
  ];
  const todos = [
    { id: 't1', text: 'Undated', done: false },
    { id: 't2', text: 'Essay', dueDate: '2026-03-20', course: 'cs101' },
    { id: 't3', text: 'Empty due', dueDate: '' },
    { id: 't4', text: 'Late lab', dueDate: '2026-03-01', course: 'CS-101 Intro' },
    { id: 't5', text: 'Done one', done: true, dueDate: '2026-03-01' },
  ];

  test('scope "none": the date line and the whole schedule, no class section', async () => {
    const { reads } = memoryReads({}, { calendar, todos });
    const context = await buildContext({ kind: 'none' }, [folder('CS 101', [file('CS 101/a.txt')])], 40000, noStatus, reads);
    expect(context).toBe(
      [
        "Today's date: 2026-03-09",
        '',
        '# SCHEDULE — the authoritative source for what is due',
        'Every calendar event and to-do the student has, across all classes.',
        '',
        '## Calendar events',
        '- 2026-03-02 (past) [quiz] Bio: Quiz 1',
        '- 2026-03-09 [event] Office hours',
        '- 2026-03-12 [assignment] CS 101: Lab report — two pages',
        '',
        '## To-do list (not yet done)',
        '- Empty due (no due date)',
        '- Late lab (due 2026-03-01, OVERDUE) — CS-101 Intro',
        '- Essay (due 2026-03-20) — cs101',
        '- Undated (no due date)',
        '(1 completed to-do not shown)',
      ].join('\n'),
    );
  });

  test('scope "class" marks the class\'s records with a star', async () => {
    const { reads } = memoryReads({}, { calendar, todos });
    const cls = folder('CS 101', []);
    const lines = sections(await buildContext({ kind: 'class', cls }, [cls], 40000, noStatus, reads));
    expect(lines[3]).toBe('Every calendar event and to-do the student has, across all classes. Items marked ★ belong to CS 101.');
    expect(lines.filter((line) => line.endsWith(' ★'))).toEqual([
      '- 2026-03-12 [assignment] CS 101: Lab report — two pages ★',
      '- Late lab (due 2026-03-01, OVERDUE) — CS-101 Intro ★',
      '- Essay (due 2026-03-20) — cs101 ★',
    ]);
  });

  test('empty lists, lists that are not lists and failed reads', async () => {
    for (const data of [{}, { calendar: { not: 'a list' }, todos: new Error('unreadable') }]) {
      const { reads } = memoryReads({}, data);
      const lines = sections(await buildContext({ kind: 'none' }, [], 40000, noStatus, reads));
      expect(lines.slice(5)).toEqual(['## Calendar events', '(none)', '', '## To-do list (not yet done)', '(nothing outstanding)']);
    }
  });

  test('at most 200 of each list; several done to-dos are counted in the plural', async () => {
    const many = Array.from({ length: 250 }, (_, i) => ({ id: `e${i}`, title: `T${i}`, date: `2026-04-${String((i % 28) + 1).padStart(2, '0')}` }));
    const open = Array.from({ length: 230 }, (_, i) => ({ id: `t${i}`, text: `Do ${i}` }));
    const done = [{ id: 'd1', text: 'a', done: true }, { id: 'd2', text: 'b', done: true }];
    const { reads } = memoryReads({}, { calendar: many, todos: [...open, ...done] });
    const lines = sections(await buildContext({ kind: 'none' }, [], 40000, noStatus, reads));
    expect(lines.filter((l) => l.startsWith('- 2026-04-')).length).toBe(200);
    expect(lines.filter((l) => l.startsWith('- Do ')).length).toBe(200);
    expect(lines.at(-1)).toBe('(2 completed to-dos not shown)');
  });

  test('"today" is the local day: at 22:30 in Los Angeles, work due that day is neither past nor overdue', async () => {
    const zone = process.env.TZ;
    process.env.TZ = 'America/Los_Angeles';
    try {
      vi.setSystemTime(new Date('2026-03-10T05:30:00Z')); // 22:30 PDT on 9 March, already 10 March in UTC
      const { reads } = memoryReads(
        {},
        { calendar: [{ id: 'e', title: 'Exam', date: '2026-03-09', type: 'exam' }], todos: [{ id: 't', text: 'Lab', dueDate: '2026-03-09' }] },
      );
      const lines = sections(await buildContext({ kind: 'none' }, [], 40000, noStatus, reads));
      expect(lines[0]).toBe("Today's date: 2026-03-09");
      expect(lines).toContain('- 2026-03-09 [exam] Exam');
      expect(lines).toContain('- Lab (due 2026-03-09)');
    } finally {
      process.env.TZ = zone;
    }
  });
});

test.each([
  ['cs101', true],
  ['CS-101 Intro', true],
  ['CS101', true],
  ['C', false],
  [undefined, false],
  ['Biology', false],
])('course %s belongs to "CS 101": %s', (course, want) => {
  expect(courseMatches(course, 'CS 101')).toBe(want);
});

test.each([
  ['HW3 solutions.pdf', true],
  ['Midterm exam.docx', true],
  ['Course Syllabus.pdf', true],
  ['chwork.txt', true],
  ['show.txt', false],
  ['notes.txt', false],
])('%s is syllabus-like: %s', (name, want) => {
  expect(isSyllabusLike(file(name))).toBe(want);
});

test('class files: depth first in tree order, folders left out', () => {
  const cls = folder('Bio', [file('Bio/a.txt'), folder('Bio/week1', [file('Bio/week1/b.md'), folder('Bio/week1/deep', [file('Bio/week1/deep/c.txt')])]), file('Bio/z.txt')]);
  expect(classFiles(cls).map((f) => f.rel_path)).toEqual(['Bio/a.txt', 'Bio/week1/b.md', 'Bio/week1/deep/c.txt', 'Bio/z.txt']);
});

describe('class files in the context', () => {
  test('syllabus-like files first, then the newest; other files listed at the end; status per file', async () => {
    const notes = file('Bio/notes.txt', 10, 9000);
    const hw = file('Bio/HW3 solutions.pdf', 10, 100);
    const exam = file('Bio/Midterm exam.docx', 10, 200);
    const old = file('Bio/old.md', 10, null);
    const image = file('Bio/cell.png');
    const cls = folder('Bio', [notes, hw, image, exam, old]);
    const { reads } = memoryReads({ 'Bio/notes.txt': 'N', 'Bio/HW3 solutions.pdf': 'JVBERi0=', 'Bio/old.md': 'O' });
    const statuses: string[] = [];
    const context = await buildContext({ kind: 'class', cls }, [cls], 40000, (s) => statuses.push(s), reads);
    expect(statuses).toEqual(['Reading Midterm exam.docx…', 'Reading HW3 solutions.pdf…', 'Reading notes.txt…', 'Reading old.md…']);
    expect(context.slice(context.indexOf('# Class: Bio'))).toBe(
      [
        '# Class: Bio',
        "- Bio/Midterm exam.docx (couldn't read text from this file)",
        '',
        '## File: Bio/HW3 solutions.pdf',
        'pdf text',
        '',
        '## File: Bio/notes.txt',
        'N',
        '',
        '## File: Bio/old.md',
        'O',
        '',
        'Other files (not readable as text): Bio/cell.png',
      ].join('\n'),
    );
  });

  test('per-file cap: a quarter of the budget for one class, a tenth for all classes', async () => {
    const big = 'x'.repeat(50000);
    const cls = folder('Bio', [file('Bio/a.txt'), file('Bio/b.txt')]);
    const { reads } = memoryReads({ 'Bio/a.txt': big, 'Bio/b.txt': big });
    const sizes = (context: string) => sections(context).filter((l) => l.startsWith('xx')).map((l) => l.length);
    expect(sizes(await buildContext({ kind: 'class', cls }, [cls], 120000, noStatus, reads))).toEqual([30000, 30000]);
    expect(sizes(await buildContext({ kind: 'all' }, [cls], 120000, noStatus, reads))).toEqual([12000, 12000]);
  });

  test('a 50,000-character file met with 5,000 left gives its first 5,000 and "[…truncated]"; later files are left out', async () => {
    const names = ['a', 'b', 'c', 'd', 'big', 'late'];
    const files = names.map((n, i) => file(`CS/${n}.txt`, 10, 100 - i));
    const texts: Contents = {
      'CS/a.txt': 'a'.repeat(10000),
      'CS/b.txt': 'b'.repeat(12000),
      'CS/c.txt': 'c'.repeat(10000),
      'CS/d.txt': 'd'.repeat(5000),
      'CS/big.txt': 'e'.repeat(50000),
      'CS/late.txt': 'late',
    };
    const cls = folder('CS', files);
    const { reads, read } = memoryReads(texts);
    const lines = sections(await buildContext({ kind: 'class', cls }, [cls], 40000, noStatus, reads));
    const at = lines.indexOf('## File: CS/big.txt');
    expect(lines[at + 1]).toBe('e'.repeat(5000));
    expect(lines[at + 2]).toBe('[…truncated]');
    expect(lines[at + 3]).toBe('- CS/late.txt (not included — context is full)');
    expect(lines[lines.indexOf('## File: CS/b.txt') + 2]).toBe('[…truncated]');
    expect(read).not.toContain('CS/late.txt');
  });

  test('runs of line feeds shrink to one empty line and the text is trimmed', async () => {
    const cls = folder('Bio', [file('Bio/a.txt')]);
    const { reads } = memoryReads({ 'Bio/a.txt': '\n\n  one\n\n\n\n\ntwo\n\n\n' });
    const context = await buildContext({ kind: 'class', cls }, [cls], 40000, noStatus, reads);
    expect(context.endsWith('## File: Bio/a.txt\none\n\ntwo')).toBe(true);
  });

  test('classes of scope "all" are the top-level folders; empty and image-only classes', async () => {
    const tree = [
      folder('Art', [file('Art/a.png'), file('Art/b.jpg')]),
      file('loose.txt'),
      folder('Empty', [folder('Empty/sub', [])]),
    ];
    const { reads } = memoryReads({});
    const context = await buildContext({ kind: 'all' }, tree, 40000, noStatus, reads);
    expect(context.slice(context.indexOf('# Class: Art'))).toBe(
      ['# Class: Art', '', 'Other files (not readable as text): Art/a.png, Art/b.jpg', '', '# Class: Empty', '(no files in this class folder)'].join('\n'),
    );
  });

  test('the editor\'s documents go in with markup runs and white space collapsed', async () => {
    const cls = folder('Bio', [file('Bio/essay.qvdoc')]);
    const { reads } = memoryReads({ 'Bio/essay.qvdoc': '{\n  "kind": "quorvella/doc",\n  "html": "<p>Cells <b>divide</b></p>"\n}' });
    const context = await buildContext({ kind: 'class', cls }, [cls], 40000, noStatus, reads);
    expect(context.endsWith('## File: Bio/essay.qvdoc\n{ "kind": "quorvella/doc", "html": " Cells divide " }')).toBe(true);
  });

  test('files over 15 MiB are not read; failed and unknown reads are listed as unreadable', async () => {
    const cls = folder('Bio', [file('Bio/huge.txt', 15 * 1024 * 1024 + 1), file('Bio/missing.txt'), file('Bio/limit.txt', 15 * 1024 * 1024)]);
    const { reads, read } = memoryReads({ 'Bio/limit.txt': 'fits' });
    const lines = sections(await buildContext({ kind: 'class', cls }, [cls], 40000, noStatus, reads));
    expect(read).toEqual(['Bio/limit.txt', 'Bio/missing.txt']);
    expect(lines).toContain("- Bio/huge.txt (couldn't read text from this file)");
    expect(lines).toContain("- Bio/missing.txt (couldn't read text from this file)");
    expect(lines).toContain('fits');
  });
});

describe('time limits and the cache', () => {
  const later = (ms: number, text: string) => () => new Promise<string>((resolve) => setTimeout(() => resolve(text), ms));

  test('a file that takes longer than 8 s is left out, and its text is ready for the next send', async () => {
    const cls = folder('Bio', [file('Bio/slow.txt')]);
    const { reads, read } = memoryReads({ 'Bio/slow.txt': later(9000, 'finally') });
    const first = buildContext({ kind: 'class', cls }, [cls], 40000, noStatus, reads);
    await vi.advanceTimersByTimeAsync(7999);
    let done = false;
    void first.then(() => (done = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(sections(await first)).toContain("- Bio/slow.txt (couldn't read text from this file)");
    await vi.advanceTimersByTimeAsync(1000);
    const second = await buildContext({ kind: 'class', cls }, [cls], 40000, noStatus, reads);
    expect(sections(second)).toContain('finally');
    expect(read).toEqual(['Bio/slow.txt']);
  });

  test('no file is started once 20 s have passed since the schedule was read', async () => {
    const files = ['a', 'b', 'c', 'd'].map((n, i) => file(`Bio/${n}.txt`, 10, 100 - i));
    const cls = folder('Bio', files);
    const { reads, read } = memoryReads({
      'Bio/a.txt': later(7000, 'A'),
      'Bio/b.txt': later(7000, 'B'),
      'Bio/c.txt': later(7000, 'C'),
      'Bio/d.txt': 'D',
    });
    const context = buildContext({ kind: 'class', cls }, [cls], 40000, noStatus, reads);
    await vi.advanceTimersByTimeAsync(21000);
    const lines = sections(await context);
    expect(lines).toContain('C');
    expect(lines).toContain('- Bio/d.txt (not included — ran out of time reading files)');
    expect(read).toEqual(['Bio/a.txt', 'Bio/b.txt', 'Bio/c.txt']);
  });

  test('a second build reads nothing; an edited file (new modification time) is read again', async () => {
    const a = file('Bio/a.txt', 10, 5);
    const b = file('Bio/b.txt', 10, 4);
    const { reads, read } = memoryReads({ 'Bio/a.txt': 'A', 'Bio/b.txt': 'B' });
    const cls = folder('Bio', [a, b]);
    await buildContext({ kind: 'class', cls }, [cls], 40000, noStatus, reads);
    await buildContext({ kind: 'all' }, [cls], 40000, noStatus, reads);
    expect(read).toEqual(['Bio/a.txt', 'Bio/b.txt']);
    const edited = folder('Bio', [{ ...a, modified: 6 }, b]);
    await buildContext({ kind: 'class', cls: edited }, [edited], 40000, noStatus, reads);
    expect(read).toEqual(['Bio/a.txt', 'Bio/b.txt', 'Bio/a.txt']);
  });
});

describe('office files made by the test', () => {
  const base64 = (bytes: Uint8Array) => Buffer.from(bytes).toString('base64');

  async function docx(paragraphs: string[]): Promise<string> {
    const zip = new JSZip();
    zip.file(
      '[Content_Types].xml',
      '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>',
    );
    zip.file(
      '_rels/.rels',
      '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>',
    );
    const body = paragraphs.map((p) => `<w:p><w:r><w:t>${p}</w:t></w:r></w:p>`).join('');
    zip.file(
      'word/document.xml',
      `<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>${body}</w:body></w:document>`,
    );
    return base64(await zip.generateAsync({ type: 'uint8array' }));
  }

  function workbook(bookType: 'xlsx' | 'xls'): string {
    const book = utils.book_new();
    utils.book_append_sheet(book, utils.aoa_to_sheet([['Week', 'Topic'], [1, 'Cells']]), 'Plan');
    utils.book_append_sheet(book, utils.aoa_to_sheet([['Grade', 'A']]), 'Marks');
    return base64(new Uint8Array(write(book, { type: 'array', bookType })));
  }

  test('DOCX raw text; spreadsheets sheet by sheet as CSV', async () => {
    vi.useRealTimers();
    const cls = folder('Bio', [file('Bio/a.docx', 10, 3), file('Bio/b.xlsx', 10, 2), file('Bio/c.xls', 10, 1)]);
    const { reads } = memoryReads({
      'Bio/a.docx': await docx(['Photosynthesis', 'Light reactions']),
      'Bio/b.xlsx': workbook('xlsx'),
      'Bio/c.xls': workbook('xls'),
    });
    const lines = sections(await buildContext({ kind: 'class', cls }, [cls], 40000, noStatus, reads));
    const block = (name: string, length: number) => lines.slice(lines.indexOf(`## File: ${name}`) + 1).slice(0, length);
    expect(block('Bio/a.docx', 3)).toEqual(['Photosynthesis', '', 'Light reactions']);
    const sheets = ['## Sheet: Plan', 'Week,Topic', '1,Cells', '## Sheet: Marks', 'Grade,A'];
    expect(block('Bio/b.xlsx', 5)).toEqual(sheets);
    expect(block('Bio/c.xls', 5)).toEqual(sheets);
  });

  test('damaged or mislabelled office files are listed as unreadable and the build goes on', async () => {
    vi.useRealTimers();
    const text = base64(new TextEncoder().encode('just some text, not a workbook'));
    const cls = folder('Bio', [file('Bio/a.docx', 10, 3), file('Bio/b.xlsx', 10, 2), file('Bio/c.xls', 10, 1), file('Bio/d.txt', 10, 0)]);
    const { reads } = memoryReads({ 'Bio/a.docx': base64(new Uint8Array([0x50, 0x4b, 3, 4, 9, 9, 9])), 'Bio/b.xlsx': text, 'Bio/c.xls': text, 'Bio/d.txt': 'fine' });
    const lines = sections(await buildContext({ kind: 'class', cls }, [cls], 40000, noStatus, reads));
    for (const name of ['a.docx', 'b.xlsx', 'c.xls']) expect(lines).toContain(`- Bio/${name} (couldn't read text from this file)`);
    expect(lines).toContain('fine');
  });
});

test('with scope "all" a file added since the last message is included; a class scope keeps its folder entry', async () => {
  const before = folder('Bio', [file('Bio/a.txt')]);
  const after = folder('Bio', [file('Bio/a.txt'), file('Bio/new.txt')]);
  const { reads } = memoryReads({ 'Bio/a.txt': 'A', 'Bio/new.txt': 'NEW' });
  const scope: ChatScope = { kind: 'class', cls: before };
  expect(await buildContext({ kind: 'all' }, [after], 40000, noStatus, reads)).toContain('NEW');
  expect(await buildContext(scope, [after], 40000, noStatus, reads)).not.toContain('NEW');
});
