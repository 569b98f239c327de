// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { TABLE_MAX_COLUMNS, TABLE_MAX_ROWS, separatorFor, splitTable, workspaceRelative } from './csvTable';

describe('workspaceRelative', () => {
  it.each([
    ['/home/u/ws/data/m.csv', '/home/u/ws', 'data/m.csv'],
    ['/home/u/ws/m.csv', '/home/u/ws/', 'm.csv'],
    ['C:\\Users\\u\\ws\\data\\m.csv', 'C:\\Users\\u\\ws', 'data/m.csv'],
    ['/home/u/ws//m.csv', '/home/u/ws', 'm.csv'],
    // Elsewhere, even where the workspace path occurs inside: stays absolute, and the back end refuses it.
    ['/tmp/home/u/ws/m.csv', '/home/u/ws', '/tmp/home/u/ws/m.csv'],
    ['/home/u/ws2/m.csv', '/home/u/ws', '/home/u/ws2/m.csv'],
    ['/home/u/other.csv', '/home/u/ws', '/home/u/other.csv'],
    ['/home/u/ws/m.csv', '', '/home/u/ws/m.csv'],
  ])('%s in %j is %s', (chosen, workspace, relative) => {
    expect(workspaceRelative(chosen, workspace)).toBe(relative);
  });
});

describe('splitTable', () => {
  it.each([
    ['commas, CRLF and blank lines', 'a,b\r\n\r\n  \n 1 , 2 \n', ',', [['a', 'b'], ['1', '2']]],
    ['tabs keep commas in cells', 'x\ty\n1,5\t2\n', '\t', [['x', 'y'], ['1,5', '2']]],
    ['quotes mean nothing', '"a,b",c', ',', [['"a', 'b"', 'c']]],
    ['rows of any length', 'a\nb,c,d\n', ',', [['a'], ['b', 'c', 'd']]],
    ['empty cells stay', ',,\n', ',', [['', '', '']]],
    ['nothing', '\n\n', ',', []],
  ])('%s', (_, text, separator, rows) => {
    expect(splitTable(text, separator)).toEqual({ rows, cut: false });
  });

  it.each([
    ['5 MB of commas', ','.repeat(5 * 1024 * 1024), 1, TABLE_MAX_COLUMNS],
    ['rows past the maximum', '1,2\n'.repeat(TABLE_MAX_ROWS + 5), TABLE_MAX_ROWS, 2],
  ])('%s is cut to the maximum', (_, text, rows, columns) => {
    const table = splitTable(text, ',');
    expect(table.cut).toBe(true);
    expect(table.rows).toHaveLength(rows);
    for (const row of table.rows) expect(row).toHaveLength(columns);
  });

  it.each([
    ['m.tsv', '\t'],
    ['m.csv', ','],
    ['m.TSV', ','],
    ['tsv', ','],
  ])('%s is split at %j', (path, separator) => {
    expect(separatorFor(path)).toBe(separator);
  });
});
