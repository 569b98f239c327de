// Export of documents to Word and web pages and of decks to PowerPoint, each written next to its source.
import { backendApi } from '../../../shared/backendApi';
import { type SlidesFile, type SlideElement } from '../formats';
import { baseName, replaceExt } from '../../../shared/pathParts';
import { blobToBase64, imageDataUrl } from './bytes';
import { embedImages, htmlPage, htmlToText, tablesForWord } from './html';
import { applyWordMarks, markForWord } from './wordMarks';

export { IMAGE_MIME, blobToBase64, imageDataUrl } from './bytes';
export { htmlToText, htmlPage, printPage } from './html';

// The file's properties carry the document's own name: the writer would name itself as author and keyword.
export async function exportDocx(html: string, relPath: string, workspaceDir: string): Promise<string> {
  const [loaded, { default: JSZip }] = await Promise.all([import('html-to-docx'), import('jszip')]);
  const convert = (loaded.default ?? loaded) as typeof loaded.default;
  const body = await embedImages(markForWord(tablesForWord(html)), workspaceDir);
  const page = `<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>${body}</body></html>`;
  const title = baseName(relPath).replace(/\.[^.]+$/, '');
  const result = await convert(page, null, {
    table: { row: { cantSplit: true } },
    footer: false,
    pageNumber: false,
    title,
    creator: title,
    lastModifiedBy: title,
    keywords: [],
  });
  const zip = await JSZip.loadAsync(result);
  const documentXml = zip.file('word/document.xml');
  if (!documentXml) throw new Error('the Word writer made no document');
  zip.file('word/document.xml', applyWordMarks(await documentXml.async('string')));
  const target = replaceExt(relPath, 'docx');
  const bytes = await zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
  await backendApi.writeFileBase64(target, await blobToBase64(bytes));
  return target;
}

export async function exportHtml(html: string, relPath: string, title: string): Promise<string> {
  const target = replaceExt(relPath, 'html');
  await backendApi.writeTextFile(target, htmlPage(html, title));
  return target;
}

const hex = (color: string | undefined, fallback: string) => (color ? color.replace(/^#/, '') : fallback);
const px = (value: number) => value / 96;

// The nearest whole point size, halves upward, at least 8.
export function pptxFontSize(fontSize: number | undefined): number {
  return Math.max(8, Math.floor((fontSize ?? 18) * 0.75 + 0.5));
}

type PptxSlide = ReturnType<InstanceType<typeof import('pptxgenjs').default>['addSlide']>;

async function addElement(slide: PptxSlide, element: SlideElement) {
  const box = { x: px(element.x), y: px(element.y), w: px(element.w), h: px(element.h) };
  if (element.type === 'text') {
    slide.addText(htmlToText(element.html ?? '') || ' ', {
      ...box,
      fontSize: pptxFontSize(element.fontSize),
      color: hex(element.color, '131210'),
      align: element.align ?? 'left',
      valign: 'top',
    });
  } else if (element.type === 'shape') {
    const shape = element.shape === 'ellipse' ? 'ellipse' : element.shape === 'line' ? 'line' : 'rect';
    slide.addShape(shape, {
      ...box,
      ...(element.fill ? { fill: { color: hex(element.fill, '') } } : {}),
      ...(element.stroke ? { line: { color: hex(element.stroke, ''), width: 1.5 } } : {}),
    });
  } else if (element.type === 'image') {
    let data: string;
    try {
      data = await imageDataUrl(element.src);
    } catch {
      return;
    }
    slide.addImage({ ...box, data });
  }
}

export async function exportPptx(deck: SlidesFile, relPath: string): Promise<string> {
  const { default: PptxGenJS } = await import('pptxgenjs');
  const pptx = new PptxGenJS();
  pptx.defineLayout({ name: 'QV', width: 10, height: 5.625 });
  pptx.layout = 'QV';
  for (const source of deck.slides) {
    const slide = pptx.addSlide();
    slide.background = { color: hex(source.background, 'ffffff') };
    for (const element of source.elements ?? []) await addElement(slide, element);
  }
  const b64 = (await pptx.write({ outputType: 'base64' })) as string;
  const target = replaceExt(relPath, 'pptx');
  await backendApi.writeFileBase64(target, b64);
  return target;
}
