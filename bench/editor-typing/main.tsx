// One editor alone, on a file that the bench's server answers for read_text_file; `?ext=` names the editor.
import { createRoot } from 'react-dom/client';
import '../../frontend/styles/index.css';
import { DocEditor } from '../../frontend/index/features/editors/DocEditor/DocEditor';
import { GraphEditor } from '../../frontend/index/features/editors/GraphEditor/GraphEditor';
import { SlidesEditor } from '../../frontend/index/features/editors/SlidesEditor/SlidesEditor';

const editors = { qvdoc: DocEditor, qvgraph: GraphEditor, qvslides: SlidesEditor };
const ext = new URLSearchParams(location.search).get('ext') as keyof typeof editors;
const Editor = editors[ext];

const samples: number[] = [];
(window as unknown as { typingSamples: number[] }).typingSamples = samples;
// Keystroke to the frame after it: from the key event to a task queued after the next animation frame.
window.addEventListener(
  'keydown',
  () => {
    const start = performance.now();
    requestAnimationFrame(() => setTimeout(() => samples.push(performance.now() - start), 0));
  },
  true,
);

const name = `Bench.${ext}`;
const node = { name, rel_path: name, is_dir: false, ext, size: 0, modified: null, children: null };
createRoot(document.getElementById('root')!).render(<Editor node={node} workspaceDir="/bench" onBack={() => {}} />);
