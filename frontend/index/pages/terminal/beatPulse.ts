import { useEffect, useState } from 'react';
import { onBeat } from '../../shared/drawingBeat';
import { isWindowActive } from '../../shared/windowActivity';

// The live status dot's pulse: dimmed on every other beat of the page's drawing beat while the window is the
// active one, steady otherwise. An endless CSS animation would repaint it on every frame, and in software
// rendering each of those repaints costs both processes a redraw of the window beside the widget's own
// frames (during a flood, about a sixth of their processor time).
export function useBeatPulse(live: boolean): boolean {
  const [dim, setDim] = useState(false);
  useEffect(() => {
    if (!live) return;
    const stop = onBeat(() => setDim((was) => !was && isWindowActive()));
    return () => {
      stop();
      setDim(false);
    };
  }, [live]);
  return live && dim;
}
