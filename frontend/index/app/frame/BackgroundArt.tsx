import { useEffect, useRef, type RefObject } from 'react';
import { bandsAround, clipAround, innerBox } from './artClip';
import { startArtMotion, type ArtMotion } from './artMotion';
import { MastheadGlobe } from './MastheadGlobe';
import { MastheadStar } from './MastheadStar';
import { useWindowActive } from './useWindowActive';

// Decoration behind the shell, placed by the style sheet. The globe and the stars move while the window is the
// active one and hold still while it is not. Nothing of it is drawn beneath `panel`, which is opaque.
// The globe is drawn once in each band of the art around the panel, each band clipping its own copy: a turn
// then repaints the globe's thin visible strips, not its whole box with the panel's content beneath it.
const GLOBE_BANDS = 4;

export function BackgroundArt({ panel }: { panel: RefObject<HTMLElement | null> }) {
  const active = useWindowActive();
  const art = useRef<HTMLDivElement>(null);
  const motion = useRef<ArtMotion | null>(null);
  useEffect(() => {
    const root = art.current!;
    const started = startArtMotion([...root.querySelectorAll<SVGElement>('.bg-globe')], [...root.querySelectorAll<SVGElement>('.bg-star')]);
    motion.current = started;
    return () => {
      started.stop();
      motion.current = null;
    };
  }, []);
  useEffect(() => motion.current?.run(active), [active]);
  // The panel fills the shell below the masthead: it cannot move without changing its size.
  useEffect(() => {
    const root = art.current!;
    const cover = panel.current;
    if (!cover) return;
    const bands = [...root.querySelectorAll<HTMLElement>('.bg-globe-band')];
    const clip = () => {
      const hole = innerBox(cover);
      root.style.clipPath = clipAround(hole);
      bandsAround(root.clientWidth, root.clientHeight, hole).forEach((box, i) => {
        const frame = bands[i].firstElementChild as HTMLElement;
        Object.assign(bands[i].style, { left: `${box.left}px`, top: `${box.top}px`, width: `${box.right - box.left}px`, height: `${box.bottom - box.top}px` });
        Object.assign(frame.style, { left: `${-box.left}px`, top: `${-box.top}px`, width: `${root.clientWidth}px`, height: `${root.clientHeight}px` });
      });
    };
    const watch = new ResizeObserver(clip);
    watch.observe(cover);
    watch.observe(root);
    clip();
    return () => {
      watch.disconnect();
      root.style.clipPath = '';
    };
  }, [panel]);
  return (
    <div ref={art} className="bg-art" aria-hidden="true">
      <div className="bg-grid" />
      <div className="bg-wash bg-wash-blue" />
      <div className="bg-wash bg-wash-red" />
      <div className="bg-halftone bg-halftone-blue" />
      <div className="bg-halftone bg-halftone-red" />
      {Array.from({ length: GLOBE_BANDS }, (_, i) => (
        <div key={i} className={i === 0 ? 'bg-globe-band bg-globe-band-first' : 'bg-globe-band'}>
          <div className="bg-globe-frame">
            <MastheadGlobe className="bg-globe" />
          </div>
        </div>
      ))}
      <MastheadStar size={26} className="bg-star bg-star-1" />
      <MastheadStar size={16} className="bg-star bg-star-2" />
      <MastheadStar size={20} className="bg-star bg-star-3" />
    </div>
  );
}

export function FilmGrain() {
  return <div className="bg-grain" aria-hidden="true" />;
}
