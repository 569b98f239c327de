// The editors' three file formats, their templates, and reading, writing and naming their files.
import { backendApi } from '../../shared/backendApi';
import { failureText } from '../../shared/failureText';
import { rememberDiskText, writeUnlessChangedOutside } from './diskText';

export const EDITOR_EXTS = new Set(['qvdoc', 'qvslides', 'qvgraph']);

export const CHART_PALETTE = [
  '#2f5fc4',
  '#d9601f',
  '#148a72',
  '#cf9200',
  '#b8447e',
  '#2c7326',
  '#5340a6',
  '#bc2016',
];
export const SLIDE_WIDTH = 960;
export const SLIDE_HEIGHT = 540;

export type DocNode = {
  type: string;
  attrs?: Record<string, unknown>;
  content?: DocNode[];
  marks?: Array<{ type: string; attrs?: Record<string, unknown> }>;
  text?: string;
};
export type DocFile = { kind: 'quorvella/doc'; v: 1; doc: DocNode };

type ElementBox = { id: string; x: number; y: number; w: number; h: number };
export type TextElement = ElementBox & {
  type: 'text';
  html: string;
  fontSize?: number;
  color?: string;
  align?: 'left' | 'center' | 'right';
};
export type ShapeElement = ElementBox & {
  type: 'shape';
  shape?: 'rect' | 'ellipse' | 'line';
  fill?: string;
  stroke?: string;
};
export type ImageElement = ElementBox & { type: 'image'; src: string };
export type SlideElement = TextElement | ShapeElement | ImageElement;
export type Slide = { id: string; background: string; elements: SlideElement[] };
export type SlidesFile = { kind: 'quorvella/slides'; v: 1; size: { w: number; h: number }; slides: Slide[] };

export type ChartType = 'bar' | 'line' | 'area' | 'pie' | 'doughnut' | 'scatter';
export type GraphFile = {
  kind: 'quorvella/graph';
  v: 1;
  mode: 'data' | 'math';
  data: { type: ChartType; rows: string[][] };
  math: {
    exprs: Array<{ text: string; color: string }>;
    window: { xmin: number; xmax: number; ymin: number; ymax: number };
    samples: number;
  };
  style: { title: string; xLabel: string; yLabel: string; legend: boolean; colors: string[] };
};

export function newDoc(): DocFile {
  return { kind: 'quorvella/doc', v: 1, doc: { type: 'doc', content: [{ type: 'paragraph' }] } };
}

export function newSlide(): Slide {
  return { id: crypto.randomUUID(), background: '#ffffff', elements: [] };
}

export function newSlides(): SlidesFile {
  const slide = newSlide();
  slide.elements.push({
    id: crypto.randomUUID(),
    type: 'text',
    x: 80,
    y: 200,
    w: 800,
    h: 140,
    html: '<p>Click to edit the title</p>',
    align: 'center',
    fontSize: 44,
  });
  return { kind: 'quorvella/slides', v: 1, size: { w: SLIDE_WIDTH, h: SLIDE_HEIGHT }, slides: [slide] };
}

export function newGraph(): GraphFile {
  return {
    kind: 'quorvella/graph',
    v: 1,
    mode: 'data',
    data: {
      type: 'bar',
      rows: [
        ['', 'Series 1'],
        ['A', '3'],
        ['B', '7'],
        ['C', '5'],
        ['D', '9'],
      ],
    },
    math: {
      exprs: [{ text: 'x^2', color: '#2f5fc4' }],
      window: { xmin: -10, xmax: 10, ymin: -10, ymax: 10 },
      samples: 400,
    },
    style: { title: '', xLabel: '', yLabel: '', legend: true, colors: [...CHART_PALETTE] },
  };
}

// The parsed file, whatever its shape; rejects with the command's or the parser's error text.
export async function readJsonDoc(relPath: string): Promise<unknown> {
  const text = await backendApi.readTextFile(relPath);
  rememberDiskText(relPath, text);
  try {
    return JSON.parse(text) as unknown;
  } catch (error) {
    throw failureText(error);
  }
}

export function serializeJsonDoc(value: unknown): string {
  return JSON.stringify(value, null, 2);
}

// Refuses, with OUTSIDE_CHANGE, to write over a file that changed on disk since it was read.
export async function writeJsonDoc(relPath: string, value: unknown): Promise<void> {
  await writeUnlessChangedOutside(relPath, serializeJsonDoc(value));
}
