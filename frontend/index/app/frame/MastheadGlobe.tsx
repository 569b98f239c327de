const RADIUS = 88;
const MERIDIANS = [14, 34, 56];
const PARALLELS = [-66, -44, -22, 0, 22, 44, 66];

// Wire-frame globe in a 200-unit box: outline, a dashed inner copy, meridians, axis and parallels.
export function MastheadGlobe({ size = 460, className }: { size?: number; className?: string }) {
  return (
    <svg className={className} width={size} height={size} viewBox="0 0 200 200" fill="none" stroke="currentColor" strokeWidth={0.8}>
      <circle cx="100" cy="100" r={RADIUS} />
      <circle cx="100" cy="100" r={RADIUS} strokeDasharray="3 4" transform="translate(100 100) scale(0.72) translate(-100 -100)" />
      {MERIDIANS.map((rx) => (
        <ellipse key={rx} cx="100" cy="100" rx={rx} ry={RADIUS} />
      ))}
      <line x1="100" y1={100 - RADIUS} x2="100" y2={100 + RADIUS} />
      {PARALLELS.map((offset) => {
        const halfWidth = Math.sqrt(RADIUS * RADIUS - offset * offset);
        return <ellipse key={offset} cx="100" cy={100 + offset} rx={halfWidth} ry={0.12 * halfWidth} />;
      })}
    </svg>
  );
}
