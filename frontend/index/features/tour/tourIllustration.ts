import type { TourIllustrationKind } from './tourSteps';

// The animated bars above a step's text, as markup for the popover.
export function tourIllustration(kind: TourIllustrationKind): string {
  return `<div class="tour-illus tour-illus-${kind}"><span></span><span></span><span></span></div>`;
}
