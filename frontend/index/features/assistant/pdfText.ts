// PDF text through pdf.js. Each document gets its own module worker, started from the app's own asset and
// ended with the document: no main-thread stand-in (pdf.js's silent fallback would freeze the page on a long
// PDF), and an extraction that hangs past its wait holds only its own thread. pdf.js itself loads at the first
// PDF, not with the page.
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

export const PDF_PAGES = 60;

export async function pdfText(bytes: Uint8Array): Promise<string> {
  const { getDocument, PDFWorker } = await import('pdfjs-dist');
  const thread = new Worker(workerUrl, { type: 'module', name: 'pdf.js' });
  const failed = new Promise<never>((_, reject) =>
    thread.addEventListener('error', () => reject(new Error('the PDF worker did not start')), { once: true }),
  );
  failed.catch(() => {});
  const guarded = <T>(step: Promise<T>) => Promise.race([step, failed]);
  const worker = PDFWorker.create({ port: thread });
  const task = getDocument({ data: bytes, worker, disableFontFace: true });
  try {
    const doc = await guarded(task.promise);
    const pages: string[] = [];
    for (let n = 1; n <= Math.min(doc.numPages, PDF_PAGES); n++) {
      const content = await guarded(doc.getPage(n).then((page) => page.getTextContent()));
      pages.push(content.items.map((item) => ('str' in item ? item.str : '')).join(' '));
    }
    return pages.join('\n\n');
  } finally {
    await task.destroy().catch(() => {});
    worker.destroy();
    thread.terminate();
  }
}
