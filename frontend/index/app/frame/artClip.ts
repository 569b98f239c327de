// The art lies beneath the opaque page panel, where it is never seen; yet a software painter draws it again under
// every repaint there, such as each frame of the terminal's rows. The art is clipped to all of its box but a
// hole at the panel's inner box, the hole's edges rounded inwards to whole pixels so that no art is lost at them.
export type Box = { left: number; top: number; right: number; bottom: number };

function wholeHole(hole: Box): Box | null {
  const whole = { left: Math.ceil(hole.left), top: Math.ceil(hole.top), right: Math.floor(hole.right), bottom: Math.floor(hole.bottom) };
  return whole.right > whole.left && whole.bottom > whole.top ? whole : null;
}

export function clipAround(hole: Box): string {
  const whole = wholeHole(hole);
  if (!whole) return 'none';
  const { left, top, right, bottom } = whole;
  // One outline: the art's box, then in along the hole's top edge, round the hole the other way and back out.
  return `polygon(0 0, 100% 0, 100% 100%, 0 100%, 0 ${top}px, ${left}px ${top}px, ${left}px ${bottom}px, ${right}px ${bottom}px, ${right}px ${top}px, 0 ${top}px)`;
}

// The panel's box inside its border, in the viewport's coordinates (the art is fixed over the viewport).
export function innerBox(panel: HTMLElement): Box {
  const outer = panel.getBoundingClientRect();
  const border = getComputedStyle(panel);
  return {
    left: outer.left + parseFloat(border.borderLeftWidth),
    top: outer.top + parseFloat(border.borderTopWidth),
    right: outer.right - parseFloat(border.borderRightWidth),
    bottom: outer.bottom - parseFloat(border.borderBottomWidth),
  };
}

// What the clip leaves of a box of `width` × `height` at the origin, as four bands: above the hole, below it, and
// left and right of it between the two (bands may be empty). With no hole the first band is the whole box.
export function bandsAround(width: number, height: number, hole: Box): Box[] {
  const whole = wholeHole(hole);
  if (!whole) return [{ left: 0, top: 0, right: width, bottom: height }, ...Array.from({ length: 3 }, () => ({ left: 0, top: 0, right: 0, bottom: 0 }))];
  const within = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high);
  const top = within(whole.top, 0, height);
  const bottom = within(whole.bottom, top, height);
  const left = within(whole.left, 0, width);
  const right = within(whole.right, left, width);
  return [
    { left: 0, top: 0, right: width, bottom: top },
    { left: 0, top: bottom, right: width, bottom: height },
    { left: 0, top, right: left, bottom },
    { left: right, top, right: width, bottom },
  ];
}
