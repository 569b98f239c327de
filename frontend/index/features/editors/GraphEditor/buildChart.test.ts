import { describe, expect, it } from 'vitest';
import { CHART_PALETTE, newGraph, type ChartType, type GraphFile } from '../formats';
import { buildChart, cellValue, CHART_TYPES, sampleCount } from './buildChart';
import { samplePoints } from './samplePoints';

type Dataset = { label: string; data: unknown[]; borderColor: string; backgroundColor: unknown; fill?: boolean; pointRadius: number; showLine?: boolean };
type Points = Array<{ x: number; y: number }>;

function graphWith(change: (graph: GraphFile) => void): GraphFile {
  const graph = newGraph();
  change(graph);
  return graph;
}
// The chart with each equation sampled as the sampling thread does.
const chartOf = (graph: GraphFile) =>
  buildChart(
    graph,
    graph.math.exprs.map((expr) => samplePoints(expr.text, graph.math.window, sampleCount(graph.math.samples))),
  );
const datasets = (graph: GraphFile) => chartOf(graph).data.datasets as unknown as Dataset[];
const equations = (texts: string[], change: (graph: GraphFile) => void = () => {}) =>
  datasets(
    graphWith((g) => {
      g.mode = 'math';
      g.math.exprs = texts.map((text) => ({ text, color: '' }));
      change(g);
    }),
  );

describe('equations', () => {
  it('plots x^2 of a new graph from -10 to 10 at 401 points, cut at the y window', () => {
    const chart = chartOf(graphWith((g) => void (g.mode = 'math')));
    const [curve] = chart.data.datasets as unknown as Dataset[];
    const points = curve.data as Points;
    expect(chart.type).toBe('line');
    expect(points).toHaveLength(401);
    expect(points[0]).toEqual({ x: -10, y: 100 });
    expect(points[200]).toEqual({ x: 0, y: 0 });
    expect(points[400]).toEqual({ x: 10, y: 100 });
    expect(curve).toMatchObject({ label: 'x^2', borderColor: '#2f5fc4', backgroundColor: 'transparent', pointRadius: 0 });
    expect(chart.options.scales).toMatchObject({ x: { type: 'linear', min: -10, max: 10 }, y: { min: -10, max: 10 } });
    expect(chart.options).toMatchObject({ maintainAspectRatio: false, animation: false });
  });

  it.each([
    [5, 21],
    [20, 21],
    [400, 401],
    [2000, 2001],
    [100000, 2001],
  ])('samples %d give %d points', (samples, count) => {
    const [curve] = equations(['x'], (g) => void (g.math.samples = samples));
    expect(curve.data).toHaveLength(count);
  });

  it('1/x at 0 gives a point that is not a number, breaking the curve there', () => {
    const points = equations(['1/x'])[0].data as Points;
    expect(points).toHaveLength(401);
    expect(points[200].x).toBe(0);
    expect(points[200].y).toBeNaN();
    expect(points[199].y).toBeCloseTo(-20);
  });

  it.each(['x +* 2', 'y * 2', 'sqrt(x', 'zeros(6000, 6000)', '[1, 2]'])(
    '%s draws nothing and keeps its legend entry',
    (text) => {
      const [bad, good] = equations([text, 'x']);
      expect(bad).toMatchObject({ label: text, data: [] });
      expect(good.data).toHaveLength(401);
    },
  );

  it('a complex result is no number: sqrt(x) breaks for x below 0', () => {
    const points = equations(['sqrt(x)'])[0].data as Points;
    expect(points[0].y).toBeNaN();
    expect(points[400].y).toBeCloseTo(Math.sqrt(10));
  });

  it('an expression without a colour takes the series colour of its place', () => {
    const curves = equations(['x', 'x', 'x'], (g) => {
      g.math.exprs[1].color = '#123456';
      g.style.colors = ['#aaaaaa', '#bbbbbb'];
    });
    expect(curves.map((c) => c.borderColor)).toEqual(['#aaaaaa', '#123456', '#aaaaaa']);
  });

  it('titles and legend follow the style', () => {
    const shown = chartOf(graphWith((g) => {
      g.mode = 'math';
      g.style = { title: 'Growth', xLabel: 't', yLabel: '', legend: false, colors: [] };
    })).options;
    expect(shown.plugins).toMatchObject({ legend: { display: false }, title: { display: true, text: 'Growth' } });
    expect(shown.scales).toMatchObject({ x: { title: { display: true, text: 't' } }, y: { title: undefined } });
  });
});

describe('cell values', () => {
  it.each([
    [' 2.5 ', 2.5],
    ['1e3', 1000],
    ['-4', -4],
    ['.5', 0.5],
    ['3.', 3],
    ['2E-2', 0.02],
    ['abc', 0],
    ['', 0],
    [undefined, 0],
    ['0x10', 0],
    ['Infinity', 0],
    ['1,5', 0],
    ['12px', 0],
  ])('%j counts as %d', (text, value) => {
    expect(cellValue(text)).toBe(value);
  });
});

describe('data charts', () => {
  const table = [
    ['', 'Mon', 'Tue'],
    ['1', '3', 'x'],
    ['2.5', '', '8'],
    ['4'],
  ];
  const chartOf = (type: ChartType, rows = table, colors?: string[]) =>
    buildChart(graphWith((g) => {
      g.data = { type, rows };
      if (colors) g.style.colors = colors;
    }));

  it('a new graph draws the bars A 3, B 7, C 5, D 9 in the first colour as "Series 1"', () => {
    const chart = buildChart(newGraph());
    expect(chart.type).toBe('bar');
    expect(chart.data.labels).toEqual(['A', 'B', 'C', 'D']);
    expect(chart.data.datasets).toHaveLength(1);
    expect(chart.data.datasets[0]).toMatchObject({ label: 'Series 1', data: [3, 7, 5, 9], backgroundColor: '#2f5fc4' });
    expect(chart.options).toMatchObject({ maintainAspectRatio: true, scales: { x: { type: 'category' } } });
  });

  it('offers the six types in order', () => {
    expect(CHART_TYPES).toEqual(['bar', 'line', 'area', 'pie', 'doughnut', 'scatter']);
  });

  it.each([
    ['bar', 'bar', '#2f5fc4', false, 3, true],
    ['line', 'line', '#2f5fc4', false, 3, true],
    ['area', 'line', '#2f5fc455', true, 3, true],
    ['scatter', 'scatter', '#2f5fc4', false, 4, false],
  ] as const)('%s: drawn as %s, fill %s, area fill %s, point radius %d, line %s', (type, drawn, fillColor, fill, radius, line) => {
    const chart = chartOf(type);
    const [first] = chart.data.datasets as unknown as Dataset[];
    expect(chart.type).toBe(drawn);
    expect(first).toMatchObject({ label: 'Mon', borderColor: '#2f5fc4', backgroundColor: fillColor, fill, pointRadius: radius, showLine: line });
  });

  it('series take cell i + 1 of each row; missing cells and words count as 0', () => {
    const chart = chartOf('line');
    expect(chart.data.labels).toEqual(['1', '2.5', '4']);
    expect((chart.data.datasets as unknown as Dataset[]).map((d) => d.data)).toEqual([
      [3, 0, 0],
      [0, 8, 0],
    ]);
  });

  it('a scatter chart places each row at x = its column 0, without labels', () => {
    const chart = chartOf('scatter');
    expect(chart.data.labels).toBeUndefined();
    expect(chart.data.datasets[1].data).toEqual([
      { x: 1, y: 0 },
      { x: 2.5, y: 8 },
      { x: 4, y: 0 },
    ]);
    expect(chart.options.scales).toMatchObject({ x: { type: 'linear' } });
  });

  it.each(['pie', 'doughnut'] as const)('%s uses column 1 only, one colour per row, no scales', (type) => {
    const colors = ['#111111', '#222222'];
    const chart = chartOf(type, table, colors);
    expect(chart.type).toBe(type);
    expect(chart.data.datasets).toHaveLength(1);
    expect(chart.data.datasets[0]).toMatchObject({ label: 'Mon', data: [3, 0, 0], backgroundColor: ['#111111', '#222222', '#111111'] });
    expect(chart.options).not.toHaveProperty('scales');
  });

  it('headers without series names give "Series N"; a missing header gives one series', () => {
    const named = chartOf('bar', [['x'], ['a', '1', '2']]);
    expect(named.data.datasets.map((d) => d.label)).toEqual(['Series 1']);
    const wide = chartOf('bar', [['', 'A'], ['a', '1', '2', '3']]);
    expect(wide.data.datasets.map((d) => d.label)).toEqual(['A']);
    const pie = chartOf('pie', [[''], ['a', '5']]);
    expect(pie.data.datasets[0]).toMatchObject({ label: 'Series 1', data: [5] });
    const empty = chartOf('bar', []);
    expect(empty.data.labels).toEqual([]);
    expect(empty.data.datasets.map((d) => d.label)).toEqual(['Series 1']);
  });

  it('series take the colours in turn; empty colours mean the palette', () => {
    const rows = [['', ...Array.from({ length: 10 }, (_, i) => `S${i}`)], ['a']];
    const own = chartOf('bar', rows, ['#010101', '#020202', '#030303']);
    expect(own.data.datasets.map((d) => (d as unknown as Dataset).borderColor).slice(0, 4)).toEqual(['#010101', '#020202', '#030303', '#010101']);
    const palette = chartOf('bar', rows, []);
    expect(palette.data.datasets.map((d) => (d as unknown as Dataset).borderColor)).toEqual([...CHART_PALETTE, ...CHART_PALETTE.slice(0, 2)]);
    const pie = chartOf('pie', [['', 'v'], ['a'], ['b']], []);
    expect(pie.data.datasets[0].backgroundColor).toEqual(CHART_PALETTE.slice(0, 2));
  });

  it('an unknown chart type is drawn as bars', () => {
    expect(chartOf('radar' as ChartType).type).toBe('bar');
  });
});
