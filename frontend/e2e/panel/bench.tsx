// The assistant's benchmark page: the chat beside a bare event handler writing into a plain element, and the
// context builder with its references, all in one page against the real test host.
import '../../styles/index.css';
import { getDocument, PDFWorker } from 'pdfjs-dist';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';
import { createRoot } from 'react-dom/client';
import { AiChat } from '../../index/features/assistant/AiChat';
import { buildContext } from '../../index/features/assistant/buildContext';
import type { ChatScope } from '../../index/features/assistant/chatScope';
import { TEXT_CACHE } from '../../index/features/assistant/textCache';
import { backendApi, type FileEntry } from '../../index/shared/backendApi';
import { installBridge, listen } from '../../index/shared/bridge';

type Marks = { plainFirst: number; plainLast: number; plainLength: number; chatFirst: number; chatLast: number };

const marks: Marks = { plainFirst: 0, plainLast: 0, plainLength: 0, chatFirst: 0, chatLast: 0 };
const plain = document.getElementById('plain')!;
const root = document.getElementById('root')!;
const answers = () => root.querySelectorAll('.mistral-msg.assistant .mistral-md');
let expected = 0;
let answersBefore = 0;

async function pdfAlone(bytes: Uint8Array): Promise<number> {
  const thread = new Worker(workerUrl, { type: 'module' });
  const worker = PDFWorker.create({ port: thread });
  const task = getDocument({ data: bytes, worker, disableFontFace: true });
  const doc = await task.promise;
  let chars = 0;
  for (let n = 1; n <= Math.min(doc.numPages, 60); n++) {
    const content = await (await doc.getPage(n)).getTextContent();
    chars += content.items.map((item) => ('str' in item ? item.str : '')).join(' ').length;
  }
  await task.destroy();
  worker.destroy();
  thread.terminate();
  return chars;
}

const bench = {
  marks,
  // The next answer is this long; the marks are taken anew.
  expect(length: number) {
    expected = length;
    Object.assign(marks, { plainFirst: 0, plainLast: 0, plainLength: 0, chatFirst: 0, chatLast: 0 });
    plain.textContent = '';
    answersBefore = answers().length;
  },
  listFiles: () => backendApi.listFiles(),
  clearCache: () => TEXT_CACHE.clear(),
  build: (scope: ChatScope, tree: FileEntry[], budget: number) => buildContext(scope, tree, budget, () => {}),
  readEach: async (paths: string[]) => {
    for (const path of paths) await backendApi.readTextFile(path);
  },
  pdfAlone: async (relPath: string) => {
    const binary = atob(await backendApi.readFileBase64(relPath));
    const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
    const start = performance.now();
    const chars = await pdfAlone(bytes);
    return { ms: performance.now() - start, chars };
  },
};
(window as unknown as { bench: typeof bench }).bench = bench;

installBridge();
void listen('ai-chunk', ({ payload }) => {
  plain.append(payload.delta);
  const now = performance.now();
  marks.plainLength += payload.delta.length;
  if (!marks.plainFirst) marks.plainFirst = now;
  if (marks.plainLength >= expected) marks.plainLast = now;
});

// The chat's answer is on screen when its element holds the text: the first piece, then all of it.
new MutationObserver(() => {
  const shown = answers();
  if (shown.length <= answersBefore) return;
  const answer = shown[shown.length - 1];
  const now = performance.now();
  if (!marks.chatFirst) marks.chatFirst = now;
  if (!marks.chatLast && (answer.textContent ?? '').length >= expected) marks.chatLast = now;
}).observe(root, { subtree: true, childList: true, characterData: true });

createRoot(root).render(<AiChat order={['groq']} scope={{ kind: 'none' }} tree={[]} onChangeScope={() => {}} />);
