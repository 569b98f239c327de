// The part of a sheet the viewer shows: the cells that hold data, cut to a maximum.
import { utils, type WorkSheet } from '@e965/xlsx';

// A sheet may claim any range; only the cells holding data are shown, up to this many rows and columns.
export const SHEET_MAX_ROWS = 2000;
export const SHEET_MAX_COLUMNS = 100;

// The range of the cells that hold data, cut to the maximum, and a note when something is left out.
export function shownRange(sheet: WorkSheet): { ref: string | null; note: string | null } {
  let rows = 0;
  let columns = 0;
  for (const key of Object.keys(sheet)) {
    if (key.startsWith('!')) continue;
    const { r, c } = utils.decode_cell(key);
    rows = Math.max(rows, r + 1);
    columns = Math.max(columns, c + 1);
  }
  if (rows === 0) return { ref: null, note: null };
  const cut = rows > SHEET_MAX_ROWS || columns > SHEET_MAX_COLUMNS;
  const ref = utils.encode_range({ s: { r: 0, c: 0 }, e: { r: Math.min(rows, SHEET_MAX_ROWS) - 1, c: Math.min(columns, SHEET_MAX_COLUMNS) - 1 } });
  const note = cut
    ? `Only the first ${SHEET_MAX_ROWS.toLocaleString('en-US')} rows and ${SHEET_MAX_COLUMNS} columns are shown; the rest of this sheet is not.`
    : null;
  return { ref, note };
}
