import { afterEach, describe, expect, it, vi } from 'vitest';
import { backendApi } from '../../shared/backendApi';
import {
  CHART_PALETTE,
  EDITOR_EXTS,
  newDoc,
  newGraph,
  newSlides,
  readJsonDoc,
  writeJsonDoc,
} from './formats';

afterEach(() => vi.restoreAllMocks());

describe('EDITOR_EXTS', () => {
  it('holds the three lower-case extensions', () => {
    expect([...EDITOR_EXTS].sort()).toEqual(['qvdoc', 'qvgraph', 'qvslides']);
  });
});

describe('templates', () => {
  const uuid = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

  it('newDoc is one empty paragraph, written in its exact form', () => {
    expect(JSON.stringify(newDoc(), null, 2)).toBe(
      '{\n  "kind": "quorvella/doc",\n  "v": 1,\n  "doc": {\n    "type": "doc",\n    "content": [\n' +
        '      {\n        "type": "paragraph"\n      }\n    ]\n  }\n}',
    );
  });

  it('newSlides holds one title slide with its members in order', () => {
    const deck = newSlides();
    expect(Object.keys(deck)).toEqual(['kind', 'v', 'size', 'slides']);
    expect(deck.size).toEqual({ w: 960, h: 540 });
    expect(deck.slides).toHaveLength(1);
    const [slide] = deck.slides;
    expect(Object.keys(slide)).toEqual(['id', 'background', 'elements']);
    expect(slide.background).toBe('#ffffff');
    expect(slide.id).toMatch(uuid);
    expect(slide.elements).toHaveLength(1);
    const title = slide.elements[0];
    expect(Object.keys(title)).toEqual(['id', 'type', 'x', 'y', 'w', 'h', 'html', 'align', 'fontSize']);
    expect(title).toMatchObject({
      type: 'text',
      x: 80,
      y: 200,
      w: 800,
      h: 140,
      html: '<p>Click to edit the title</p>',
      align: 'center',
      fontSize: 44,
    });
    expect(title.id).toMatch(uuid);
  });

  it('two decks share no slide or element id', () => {
    const ids = [newSlides(), newSlides()].flatMap((deck) =>
      deck.slides.flatMap((slide) => [slide.id, ...slide.elements.map((element) => element.id)]),
    );
    expect(new Set(ids).size).toBe(4);
  });

  it('newGraph has its members in order and its own copy of the palette', () => {
    const graph = newGraph();
    expect(Object.keys(graph)).toEqual(['kind', 'v', 'mode', 'data', 'math', 'style']);
    expect(graph.data).toEqual({
      type: 'bar',
      rows: [
        ['', 'Series 1'],
        ['A', '3'],
        ['B', '7'],
        ['C', '5'],
        ['D', '9'],
      ],
    });
    expect(Object.keys(graph.math)).toEqual(['exprs', 'window', 'samples']);
    expect(graph.math).toEqual({
      exprs: [{ text: 'x^2', color: '#2f5fc4' }],
      window: { xmin: -10, xmax: 10, ymin: -10, ymax: 10 },
      samples: 400,
    });
    expect(Object.keys(graph.style)).toEqual(['title', 'xLabel', 'yLabel', 'legend', 'colors']);
    expect(graph.style).toEqual({ title: '', xLabel: '', yLabel: '', legend: true, colors: CHART_PALETTE });
    graph.style.colors.push('#000000');
    expect(CHART_PALETTE).toHaveLength(8);
  });

  it('each call gives a fresh value', () => {
    const first = newDoc();
    first.doc.content!.push({ type: 'paragraph' });
    expect(newDoc().doc.content).toHaveLength(1);
    const graph = newGraph();
    graph.data.rows[1][1] = '100';
    expect(newGraph().data.rows[1][1]).toBe('3');
  });
});

describe('readJsonDoc and writeJsonDoc', () => {
  it.each([
    ['{"kind":"quorvella/doc"}', { kind: 'quorvella/doc' }],
    ['[1,2]', [1, 2]],
    ['null', null],
  ])('parses %j whatever its shape', async (text, value) => {
    vi.spyOn(backendApi, 'readTextFile').mockResolvedValue(text);
    await expect(readJsonDoc('a.qvdoc')).resolves.toEqual(value);
  });

  it('rejects with the command text, or the parser text as a string', async () => {
    vi.spyOn(backendApi, 'readTextFile').mockRejectedValueOnce('file too large to preview (6 MB)');
    await expect(readJsonDoc('a.qvdoc')).rejects.toBe('file too large to preview (6 MB)');
    vi.spyOn(backendApi, 'readTextFile').mockResolvedValueOnce('{"kind":');
    await expect(readJsonDoc('a.qvdoc')).rejects.toEqual(expect.any(String));
  });

  it('writes two-space indentation, no final newline, no empty members, non-finite numbers as null', async () => {
    const write = vi.spyOn(backendApi, 'writeTextFile').mockResolvedValue(null);
    await writeJsonDoc('d/a.qvgraph', { b: 1, a: undefined, n: Infinity, list: [NaN] });
    expect(write).toHaveBeenCalledWith('d/a.qvgraph', '{\n  "b": 1,\n  "n": null,\n  "list": [\n    null\n  ]\n}');
  });
});
