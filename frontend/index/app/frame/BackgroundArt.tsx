import { useEffect, useRef, type RefObject } from 'react';
import { clipAround, innerBox } from './artClip';
import { startArtMotion, type ArtMotion } from './artMotion';
import { MastheadGlobe } from './MastheadGlobe';
import { MastheadStar } from './MastheadStar';
import { useWindowActive } from './useWindowActive';

// Decoration behind the shell, placed by the style sheet. The globe and the stars move while the window is the
// active one and hold still while it is not. Nothing of it is drawn beneath `panel`, which is opaque.
export function BackgroundArt({ panel }: { panel: RefObject<HTMLElement | null> }) {
  const active = useWindowActive();
  const art = useRef<HTMLDivElement>(null);
  const motion = useRef<ArtMotion | null>(null);
  useEffect(() => {
    const root = art.current!;
    const started = startArtMotion(root.querySelector<SVGElement>('.bg-globe')!, [...root.querySelectorAll<SVGElement>('.bg-star')]);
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
    const clip = () => {
      root.style.clipPath = clipAround(innerBox(cover));
    };
    const watch = new ResizeObserver(clip);
    watch.observe(cover);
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
      <MastheadGlobe className="bg-globe" />
      <MastheadStar size={26} className="bg-star bg-star-1" />
      <MastheadStar size={16} className="bg-star bg-star-2" />
      <MastheadStar size={20} className="bg-star bg-star-3" />
    </div>
  );
}

export function FilmGrain() {
  return <div className="bg-grain" aria-hidden="true" />;
}
