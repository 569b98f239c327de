// Workbooks that claim more than they hold, read as the viewer reads them.
import { utils, write, type WorkSheet } from '@e965/xlsx';
import JSZip from 'jszip';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { backendApi } from '../../../shared/backendApi';
import { SHEET_MAX_COLUMNS, SHEET_MAX_ROWS, loadSheets, shownRange } from './loaders';

const files = new Map<string, string>();
beforeEach(() => {
  vi.spyOn(backendApi, 'readFileBase64').mockImplementation(async (relPath) => files.get(relPath) ?? '');
});
afterEach(() => {
  vi.restoreAllMocks();
});

function sheetOf(cells: Array<[number, number]>, ref: string): WorkSheet {
  const sheet: WorkSheet = { '!ref': ref };
  for (const [r, c] of cells) sheet[utils.encode_cell({ r, c })] = { t: 'n', v: r * 1000 + c };
  return sheet;
}

const CUT_NOTE = `Only the first 2,000 rows and ${SHEET_MAX_COLUMNS} columns are shown; the rest of this sheet is not.`;

describe('shownRange', () => {
  it.each([
    ['a huge claimed range with two cells', sheetOf([[0, 0], [1, 1]], 'A1:CV100000'), 'A1:B2', null],
    ['no cells at all', sheetOf([], 'A1:CV100000'), null, null],
    ['rows past the maximum', sheetOf([[0, 0], [SHEET_MAX_ROWS, 2]], 'A1:C2001'), `A1:C${SHEET_MAX_ROWS}`, CUT_NOTE],
    ['columns past the maximum', sheetOf([[3, 0], [0, SHEET_MAX_COLUMNS + 40]], 'A1:A1'), 'A1:CV4', CUT_NOTE],
  ])('%s', (_name, sheet, ref, note) => {
    expect(shownRange(sheet, utils)).toEqual({ ref, note });
  });
});

describe('loadSheets', () => {
  it('renders a workbook claiming A1:CV100000 as the cells it holds, at once', async () => {
    const book = utils.book_new();
    utils.book_append_sheet(book, utils.aoa_to_sheet([['Name', 'Score'], ['Ana', 91]]), 'Claims');
    // The sheet's own record of its range says far more than it holds.
    const zip = await JSZip.loadAsync(write(book, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer);
    const part = 'xl/worksheets/sheet1.xml';
    const xml = await zip.file(part)!.async('string');
    expect(xml).toContain('<dimension ref="A1:B2"/>');
    zip.file(part, xml.replace('<dimension ref="A1:B2"/>', '<dimension ref="A1:CV100000"/>'));
    files.set('claims.xlsx', await zip.generateAsync({ type: 'base64' }));
    const [shown] = await loadSheets({ rel_path: 'claims.xlsx', size: 1000 } as Parameters<typeof loadSheets>[0]);
    expect(shown.note).toBeNull();
    expect(shown.html.match(/<td/g)).toHaveLength(4);
    expect(shown.html).toContain('Ana');
  });
});
