// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { tableSteps, tableWidth } from './TableEditor';

const rows = [['', 'S'], ['a', '1', '2'], ['b']];

describe('table steps', () => {
  it.each([
    ['width of the longest row', tableWidth(rows), 3],
    ['width at least 2', tableWidth([['a'], []]), 2],
    ['width of no rows', tableWidth([]), 2],
  ])('%s', (_, width, expected) => {
    expect(width).toBe(expected);
  });

  it.each([
    ['typing pads the row to the width first', tableSteps.setCell(rows, 2, 1, '9'), [['', 'S'], ['a', '1', '2'], ['b', '9', '']]],
    ['a row of w empty texts', tableSteps.addRow(rows), [...rows, ['', '', '']]],
    ['an empty text on every row', tableSteps.addColumn(rows), [['', 'S', ''], ['a', '1', '2', ''], ['b', '']]],
    ['the last row goes', tableSteps.removeRow(rows), rows.slice(0, 2)],
    ['never fewer than 2 rows', tableSteps.removeRow(rows.slice(0, 2)), rows.slice(0, 2)],
    ['the last cell of every row goes', tableSteps.removeColumn(rows), [[''], ['a', '1'], []]],
    ['never narrower than 2', tableSteps.removeColumn([['a', 'b'], ['c']]), [['a', 'b'], ['c']]],
  ])('%s', (_, result, expected) => {
    expect(result).toEqual(expected);
  });

  it('leaves the rows it was given unchanged', () => {
    const before = structuredClone(rows);
    tableSteps.setCell(rows, 1, 0, 'z');
    tableSteps.addColumn(rows);
    tableSteps.removeColumn(rows);
    expect(rows).toEqual(before);
  });
});
