import { MastheadGlobe } from './MastheadGlobe';
import { MastheadStar } from './MastheadStar';
import { useWindowActive } from './useWindowActive';

// Decoration behind the shell; placed and animated by the style sheet. Its animations redraw the window on every
// frame, so they hold still while the window is in the background.
export function BackgroundArt() {
  const active = useWindowActive();
  return (
    <div className={active ? 'bg-art' : 'bg-art bg-art-still'} aria-hidden="true">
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
