import JSZip from 'jszip';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { SlidesFile } from '../formats';
import { backendApi } from '../../../shared/backendApi';
import { exportPptx, pptxFontSize } from './exporters';

afterEach(() => vi.restoreAllMocks());

const EMU_PER_INCH = 914400;
const RED_DOT_PNG =
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';

const box = (x: number, y: number, w: number, h: number) => ({ x, y, w, h });
const deck: SlidesFile = {
  kind: 'quorvella/slides',
  v: 1,
  size: { w: 960, h: 540 },
  slides: [
    {
      id: 's1',
      background: '#ffe58a',
      elements: [
        { id: 't1', type: 'text', ...box(480, 270, 480, 270), html: '<p>Hello</p><p>World</p>', fontSize: 44 },
        { id: 't2', type: 'text', ...box(0, 0, 100, 50), html: '<p></p>', fontSize: 10, color: '#bc2016' },
        { id: 't3', type: 'text', ...box(0, 0, 100, 50), html: '<p>Default</p>', align: 'center' },
      ],
    },
    {
      id: 's2',
      background: '',
      elements: [
        { id: 'l1', type: 'shape', shape: 'line', ...box(96, 96, 240, 40) },
        { id: 'r1', type: 'shape', shape: 'rect', ...box(0, 0, 96, 96), fill: '#c9def7', stroke: '#131210' },
        { id: 'e1', type: 'shape', shape: 'ellipse', ...box(0, 0, 96, 96) },
        { id: 'i1', type: 'image', ...box(0, 0, 192, 96), src: 'pics/dot.PNG' },
        { id: 'i2', type: 'image', ...box(0, 0, 192, 96), src: 'pics/deleted.png' },
      ],
    },
  ],
};

async function exportFixture() {
  vi.spyOn(backendApi, 'readFileBase64').mockImplementation(async (relPath) => {
    if (relPath === 'pics/dot.PNG') return RED_DOT_PNG;
    throw 'No such file or directory (os error 2)';
  });
  const write = vi.spyOn(backendApi, 'writeFileBase64').mockResolvedValue(null);
  const target = await exportPptx(deck, 'talks/a.b.qvslides');
  const [path, b64] = write.mock.calls[0];
  const zip = await JSZip.loadAsync(b64, { base64: true });
  const read = (name: string) => zip.file(name)!.async('string');
  return { target, path, zip, read };
}

// Every shape's offset and extent in inches, in drawing order.
function boxes(xml: string) {
  return [...xml.matchAll(/<p:spPr>\s*<a:xfrm[^>]*>\s*<a:off x="(\d+)" y="(\d+)"\/>\s*<a:ext cx="(\d+)" cy="(\d+)"\/>/g)].map((m) =>
    m.slice(1).map((v) => Math.round((Number(v) / EMU_PER_INCH) * 1e5) / 1e5),
  );
}

// The writer loads once, slowly on a busy machine; each export after that is quick.
beforeAll(() => import('pptxgenjs'), 60_000);

describe('exportPptx', () => {
  it('writes the deck next to its source and answers that path', async () => {
    const { target, path } = await exportFixture();
    expect(target).toBe('talks/a.b.pptx');
    expect(path).toBe('talks/a.b.pptx');
  });

  it('uses the 10 by 5.625 inch layout', async () => {
    const { read } = await exportFixture();
    expect(await read('ppt/presentation.xml')).toContain('<p:sldSz cx="9144000" cy="5143500"');
  });

  it('maps text boxes: plain text, sizes in points, colour and alignment', async () => {
    const { read } = await exportFixture();
    const slide = await read('ppt/slides/slide1.xml');
    expect(slide).toContain('<a:srgbClr val="FFE58A"/>');
    expect(boxes(slide)).toEqual([
      [5, 2.8125, 5, 2.8125],
      [0, 0, 1.04167, 0.52083],
      [0, 0, 1.04167, 0.52083],
    ]);
    const texts = [...slide.matchAll(/<a:t>([^<]*)<\/a:t>/g)].map((m) => m[1]);
    expect(texts).toEqual(['HelloWorld', ' ', 'Default']);
    const sizes = [...slide.matchAll(/<a:rPr[^>]* sz="(\d+)"/g)].map((m) => Number(m[1]) / 100);
    expect(sizes).toEqual([33, 8, 14]);
    expect(slide).toMatch(/<a:solidFill><a:srgbClr val="BC2016"\/><\/a:solidFill>/);
    expect(slide).toMatch(/anchor="t"/);
    expect(slide).toMatch(/<a:pPr[^>]*algn="ctr"/);
  });

  it('maps shapes and images; an unreadable picture is left out', async () => {
    const { read, zip } = await exportFixture();
    const slide = await read('ppt/slides/slide2.xml');
    expect(slide).toContain('<a:srgbClr val="FFFFFF"/>');
    expect([...slide.matchAll(/prstGeom prst="(\w+)"/g)].map((m) => m[1])).toEqual(['line', 'rect', 'ellipse', 'rect']);
    expect(boxes(slide)).toEqual([
      [1, 1, 2.5, 0.41667],
      [0, 0, 1, 1],
      [0, 0, 1, 1],
      [0, 0, 2, 1],
    ]);
    const shapes = slide.split('<p:sp>').slice(1);
    // The writer's form of "no outline": a line element without a fill.
    expect(shapes[0]).toContain('<a:ln></a:ln>');
    expect(shapes[1]).toMatch(/<a:solidFill><a:srgbClr val="C9DEF7"\/><\/a:solidFill>/);
    expect(shapes[1]).toMatch(/<a:ln w="19050"[^>]*><a:solidFill><a:srgbClr val="131210"\/>/);
    expect(shapes[2]).toContain('<a:noFill/>');
    expect(shapes[2]).not.toContain('<a:solidFill>');
    expect(shapes[2]).toContain('<a:ln></a:ln>');
    expect(Object.keys(zip.files).filter((name) => name.startsWith('ppt/media/') && !name.endsWith('/'))).toHaveLength(1);
  });

  it.each([
    [44, 33],
    [10, 8],
    [undefined, 14],
    [17, 13],
    [19, 14],
    [2, 8],
  ])('a text size of %s pixels is %i points', (pixels, points) => {
    expect(pptxFontSize(pixels)).toBe(points);
  });
});
