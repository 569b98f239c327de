// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { newGraph } from '../formats';
import { loadGraph } from './loadGraph';

describe('loadGraph', () => {
  it('an empty object is the template; only mode "math" opens the template in equation mode', () => {
    expect(loadGraph({})).toEqual(newGraph());
    expect(loadGraph({ mode: 'math' })).toEqual({ ...newGraph(), mode: 'math' });
  });

  it('keeps members it does not know, and another kind', () => {
    const graph = loadGraph({ kind: 'quorvella/doc', extra: { a: [1] }, style: { title: 'T', note: 'n' } });
    expect(graph).toMatchObject({ kind: 'quorvella/doc', extra: { a: [1] }, style: { title: 'T', note: 'n' } });
    expect(Object.keys(graph).slice(0, 6)).toEqual(['kind', 'v', 'mode', 'data', 'math', 'style']);
  });

  it('fills nested members that are missing or of another kind from the template', () => {
    const template = newGraph();
    const graph = loadGraph({
      data: { type: 'pie' },
      math: { exprs: [{ text: 'sin(x)' }, 'x', { color: '#ff0000' }], window: { xmin: -1, ymax: 'big' }, samples: null },
      style: { legend: 'yes', colors: ['#000000', 7] },
    });
    expect(graph.data).toEqual({ type: 'pie', rows: template.data.rows });
    expect(graph.math).toEqual({
      exprs: [
        { text: 'sin(x)', color: '' },
        { text: '', color: '' },
        { text: '', color: '#ff0000' },
      ],
      window: { xmin: -1, xmax: 10, ymin: -10, ymax: 10 },
      samples: 400,
    });
    expect(graph.style).toEqual({ ...template.style, colors: ['#000000', '7'] });
  });

  it('a nested member that is not an object is the template\'s; cells become texts', () => {
    const graph = loadGraph({ data: { type: 'bar', rows: [['', 'S'], ['a', 3, null], 'x'] }, math: 4, style: [] });
    expect(graph.data.rows).toEqual([['', 'S'], ['a', '3', ''], []]);
    expect(graph.math).toEqual(newGraph().math);
    expect(graph.style).toEqual(newGraph().style);
  });

  it.each([null, [], 'graph', 3])('refuses %j', (file) => {
    expect(() => loadGraph(file)).toThrow();
  });
});
