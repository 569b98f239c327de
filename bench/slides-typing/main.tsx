// The Slideshow editor alone, on a deck that the bench's server answers for read_text_file.
import { createRoot } from 'react-dom/client';
import '../../frontend/styles/index.css';
import { SlidesEditor } from '../../frontend/SlidesEditor/SlidesEditor';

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

const node = { name: 'Bench.qvslides', rel_path: 'Bench.qvslides', is_dir: false, ext: 'qvslides', size: 0, modified: null, children: null };
createRoot(document.getElementById('root')!).render(<SlidesEditor node={node} workspaceDir="/bench" onBack={() => {}} />);
