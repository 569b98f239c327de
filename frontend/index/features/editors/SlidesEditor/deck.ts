// The deck's steps as pure functions. Each returns a new deck that shares every slide and element it did not
// change, so views drawn from an unchanged slide can be kept.
import {
  SLIDE_HEIGHT,
  SLIDE_WIDTH,
  newSlide,
  newSlides,
  type Slide,
  type SlideElement,
  type SlidesFile,
} from '../formats';

export type ElementKind = 'text' | 'rect' | 'ellipse' | 'line';

// Whole slide pixels, halves upward (Math.round rounds -0.5 to -0, which is the same upward rule).
export const roundHalfUp = (value: number) => Math.floor(value + 0.5);

// The edit stage's scale for an area of the given client size.
export function stageScale(width: number, height: number): number {
  return Math.max(0.15, Math.min(1, Math.min((width - 40) / SLIDE_WIDTH, (height - 40) / SLIDE_HEIGHT)));
}

export function presentScale(width: number, height: number): number {
  return Math.min(width / SLIDE_WIDTH, height / SLIDE_HEIGHT);
}

// A line element is drawn in a 100 × 100 box stretched to the element with stroke width 3.
export const lineThickness = (height: number) => (height * 3) / 100;

export function newElement(kind: ElementKind): SlideElement {
  const id = crypto.randomUUID();
  if (kind === 'text') {
    return { id, type: 'text', x: 120, y: 220, w: 720, h: 120, html: '<p>Text</p>', fontSize: 28, align: 'left' };
  }
  if (kind === 'line') return { id, type: 'shape', x: 360, y: 200, w: 240, h: 40, shape: 'line', stroke: '#131210' };
  return { id, type: 'shape', x: 360, y: 200, w: 240, h: 160, shape: kind, fill: '#c9def7', stroke: '#131210' };
}

export function newImageElement(src: string): SlideElement {
  return { id: crypto.randomUUID(), type: 'image', x: 300, y: 120, w: 360, h: 300, src };
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

// A parsed file with a non-empty `slides` array is the deck, every member kept; a slide that is not an object,
// or lacks `id`, `background` or `elements`, gets them from the slide template, and elements that are not
// objects are dropped. Anything else is the template deck (`fromFile` false: nothing is written until a change).
export function loadDeck(value: unknown): { deck: SlidesFile; fromFile: boolean } {
  if (!isObject(value) || !Array.isArray(value.slides) || value.slides.length === 0) {
    return { deck: newSlides(), fromFile: false };
  }
  const slides = value.slides.map((raw: unknown): Slide => {
    const template = newSlide();
    if (!isObject(raw)) return template;
    const slide = { ...raw } as Slide;
    if (typeof raw.id !== 'string') slide.id = template.id;
    if (typeof raw.background !== 'string') slide.background = template.background;
    slide.elements = Array.isArray(raw.elements) ? (raw.elements as unknown[]).filter(isObject).map(fillElement) : [];
    return slide;
  });
  return { deck: { ...(value as SlidesFile), slides }, fromFile: true };
}

// An element without an id could never be selected: it gets one.
function fillElement(raw: Record<string, unknown>): SlideElement {
  return (typeof raw.id === 'string' ? raw : { ...raw, id: crypto.randomUUID() }) as SlideElement;
}

// The shown slide: the one at `index`, or the last when the index lies beyond the end.
export const shownIndex = (deck: SlidesFile, index: number) => Math.min(index, deck.slides.length - 1);

export function replaceSlide(deck: SlidesFile, index: number, change: (slide: Slide) => Slide): SlidesFile {
  const slides = deck.slides.slice();
  slides[index] = change(slides[index]);
  return { ...deck, slides };
}

export function replaceElement(
  deck: SlidesFile,
  index: number,
  id: string,
  change: (element: SlideElement) => SlideElement,
): SlidesFile {
  return replaceSlide(deck, index, (slide) => ({
    ...slide,
    elements: slide.elements.map((element) => (element.id === id ? change(element) : element)),
  }));
}

export const addElement = (deck: SlidesFile, index: number, element: SlideElement) =>
  replaceSlide(deck, index, (slide) => ({ ...slide, elements: [...slide.elements, element] }));

export const removeElement = (deck: SlidesFile, index: number, id: string) =>
  replaceSlide(deck, index, (slide) => ({ ...slide, elements: slide.elements.filter((e) => e.id !== id) }));

// Bring front puts the element last (drawn on top), send back first.
export function restack(deck: SlidesFile, index: number, id: string, to: 'front' | 'back'): SlidesFile {
  return replaceSlide(deck, index, (slide) => {
    const element = slide.elements.find((e) => e.id === id);
    if (!element) return slide;
    const rest = slide.elements.filter((e) => e.id !== id);
    return { ...slide, elements: to === 'front' ? [...rest, element] : [element, ...rest] };
  });
}

// Each step answers the new deck and the slide that is current afterwards.
export type DeckStep = { deck: SlidesFile; current: number };

function insertAfter(deck: SlidesFile, index: number, slide: Slide): DeckStep {
  const slides = deck.slides.slice();
  slides.splice(index + 1, 0, slide);
  return { deck: { ...deck, slides }, current: index + 1 };
}

export const insertSlide = (deck: SlidesFile, index: number) => insertAfter(deck, index, newSlide());

// A deep copy with new ids for the slide and each of its elements.
export function duplicateSlide(deck: SlidesFile, index: number): DeckStep {
  const copy = structuredClone(deck.slides[index]);
  copy.id = crypto.randomUUID();
  for (const element of copy.elements) element.id = crypto.randomUUID();
  return insertAfter(deck, index, copy);
}

// Swaps with the neighbour; nothing at either end. The moved slide stays current.
export function moveSlide(deck: SlidesFile, index: number, by: -1 | 1): DeckStep {
  const other = index + by;
  if (other < 0 || other >= deck.slides.length) return { deck, current: index };
  const slides = deck.slides.slice();
  [slides[index], slides[other]] = [slides[other], slides[index]];
  return { deck: { ...deck, slides }, current: other };
}

// The one before becomes current, the first when the first was removed; the last slide stays.
export function deleteSlide(deck: SlidesFile, index: number): DeckStep {
  if (deck.slides.length <= 1) return { deck, current: index };
  return { deck: { ...deck, slides: deck.slides.filter((_, i) => i !== index) }, current: Math.max(0, index - 1) };
}
