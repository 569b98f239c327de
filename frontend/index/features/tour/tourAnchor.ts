// A step's anchor, or nothing when it is absent or has no box (inside a hidden tab page): the popover is then
// centred with nothing highlighted, instead of a 0 × 0 highlight in the window's corner.
export function tourAnchor(selector: string, root: ParentNode = document): Element | undefined {
  const element = root.querySelector(selector);
  return element && element.getClientRects().length > 0 ? element : undefined;
}
