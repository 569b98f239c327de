import { useCallback, useEffect, useState } from 'react';
import { stageScale } from './deck';

// The edit stage's scale, measured from the stage area's client size whenever that area is shown or resized.
export function useStageScale(active: boolean): { ref: (element: HTMLDivElement | null) => void; scale: number } {
  const [scale, setScale] = useState(0.5);
  const [area, setArea] = useState<HTMLDivElement | null>(null);
  const ref = useCallback((element: HTMLDivElement | null) => setArea(element), []);
  useEffect(() => {
    if (!active || !area) return;
    const measure = () => setScale(stageScale(area.clientWidth, area.clientHeight));
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(area);
    return () => observer.disconnect();
  }, [active, area]);
  return { ref, scale };
}
