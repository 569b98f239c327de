import { MastheadGlobe } from './MastheadGlobe';
import { MastheadStar } from './MastheadStar';

// Decoration behind the shell; placed and animated by the style sheet.
export function BackgroundArt() {
  return (
    <div className="bg-art" aria-hidden="true">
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
