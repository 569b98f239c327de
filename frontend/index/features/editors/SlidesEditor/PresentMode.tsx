import { useEffect, useState } from 'react';
import type { Slide } from '../formats';
import { presentScale } from './deck';
import { SlideStage } from './SlideStage';

type Props = {
  slides: Slide[];
  index: number;
  workspaceDir: string;
  onMove: (index: number) => void;
  onEnd: () => void;
};

// The deck over the whole window; keys and clicks in either half move between slides.
export function PresentMode({ slides, index, workspaceDir, onMove, onEnd }: Props) {
  const last = slides.length - 1;
  const shown = Math.min(index, last);
  const [size, setSize] = useState(() => ({ w: window.innerWidth, h: window.innerHeight }));
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onEnd();
      else if (event.key === 'ArrowRight' || event.key === ' ') onMove(Math.min(last, shown + 1));
      else if (event.key === 'ArrowLeft') onMove(Math.max(0, shown - 1));
      else return;
      event.preventDefault();
    };
    const onResize = () => setSize({ w: window.innerWidth, h: window.innerHeight });
    window.addEventListener('keydown', onKey);
    window.addEventListener('resize', onResize);
    return () => {
      window.removeEventListener('keydown', onKey);
      window.removeEventListener('resize', onResize);
    };
  }, [last, shown, onMove, onEnd]);
  const click = (event: React.MouseEvent) => {
    onMove(event.clientX >= window.innerWidth / 2 ? Math.min(last, shown + 1) : Math.max(0, shown - 1));
  };
  return (
    <div className="present-scrim" onClick={click}>
      <SlideStage slide={slides[shown]} workspaceDir={workspaceDir} scale={presentScale(size.w, size.h)} />
      <div className="present-hint">
        {shown + 1} / {slides.length} · ← → to move · Esc to exit
      </div>
    </div>
  );
}
