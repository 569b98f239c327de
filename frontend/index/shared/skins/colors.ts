// Colours are "#rrggbb" texts in lower case; derived colours are mixed per channel and rounded half up.
export type Rgb = [number, number, number];

export function hexToRgb(hex: string): Rgb {
  const digits = hex.startsWith('#') ? hex.slice(1) : hex;
  return [0, 2, 4].map((at) => parseInt(digits.slice(at, at + 2), 16)) as Rgb;
}

// The mixing factors are decimals that binary fractions miss by a hair, so an exact .5 may arrive as
// .49999…; the small margin rounds it up as exact arithmetic would.
const roundHalfUp = (channel: number) => Math.floor(channel + 0.5 + 1e-9);

export function rgbToHex(rgb: Rgb): string {
  return `#${rgb.map((channel) => Math.min(255, Math.max(0, roundHalfUp(channel))).toString(16).padStart(2, '0')).join('')}`;
}

export function mixColor(a: string, b: string, t: number): string {
  const from = hexToRgb(a);
  const to = hexToRgb(b);
  return rgbToHex(from.map((channel, i) => channel + (to[i] - channel) * t) as Rgb);
}

export function rgbaString(color: string, alpha: number): string {
  return `rgba(${hexToRgb(color).join(', ')}, ${alpha})`;
}
