// The art lies beneath the opaque page panel, where it is never seen; yet a software painter draws it again under
// every repaint there, such as each frame of the terminal's rows. The art is clipped to all of its box but a
// hole at the panel's inner box, the hole's edges rounded inwards to whole pixels so that no art is lost at them.
export type Box = { left: number; top: number; right: number; bottom: number };

export function clipAround(hole: Box): string {
  const left = Math.ceil(hole.left);
  const top = Math.ceil(hole.top);
  const right = Math.floor(hole.right);
  const bottom = Math.floor(hole.bottom);
  if (right <= left || bottom <= top) return 'none';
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
