import { describe, expect, it } from 'vitest';
import { newSlide, newSlides, type Slide, type SlidesFile } from '../formats';
import {
  deleteSlide,
  duplicateSlide,
  insertSlide,
  lineThickness,
  loadDeck,
  moveSlide,
  newElement,
  replaceElement,
  restack,
  roundHalfUp,
  stageScale,
} from './deck';

function deckOf(count: number): SlidesFile {
  const deck = newSlides();
  deck.slides = Array.from({ length: count }, () => {
    const slide = newSlide();
    slide.elements = [newElement('rect'), newElement('text')];
    return slide;
  });
  return deck;
}
const ids = (slides: Slide[]) => slides.map((s) => s.id);

describe('stageScale', () => {
  it.each([
    [520, 400, 0.5],
    [200, 100, 0.15],
    [1001, 581, 1],
    [2000, 2000, 1],
    [1000, 400, (400 - 40) / 540],
  ])('an area of %i × %i gives %f', (w, h, scale) => {
    expect(stageScale(w, h)).toBeCloseTo(scale, 10);
  });
});

describe('roundHalfUp', () => {
  it.each([
    [120.6, 121],
    [33.4, 33],
    [12.5, 13],
    [-2.5, -2],
    [-0.4, 0],
    [7, 7],
  ])('%f becomes %i', (value, whole) => {
    expect(roundHalfUp(value)).toBe(whole);
  });
});

describe('lineThickness', () => {
  it.each([
    [40, 1.2],
    [100, 3],
  ])('a box %i high draws a line %f thick', (h, thick) => {
    expect(lineThickness(h)).toBeCloseTo(thick, 10);
  });
});

describe('deck steps', () => {
  it('duplicate inserts a deep copy after the current slide with new ids for it and each element', () => {
    const deck = deckOf(2);
    const { deck: next, current } = duplicateSlide(deck, 0);
    expect(current).toBe(1);
    expect(next.slides).toHaveLength(3);
    const [source, copy] = next.slides;
    expect(copy.id).not.toBe(source.id);
    copy.elements.forEach((element, i) => {
      expect(element.id).not.toBe(source.elements[i].id);
      expect({ ...element, id: '' }).toEqual({ ...source.elements[i], id: '' });
    });
    copy.elements[0].x = 999;
    expect(source.elements[0].x).not.toBe(999);
    expect(next.slides[2]).toBe(deck.slides[1]);
  });

  it.each([
    ['↑ on the first', 0, -1 as const, 0, false],
    ['↓ on the last', 2, 1 as const, 2, false],
    ['↑ on the second', 1, -1 as const, 0, true],
    ['↓ on the first', 0, 1 as const, 1, true],
  ])('%s', (_name, at, by, current, moved) => {
    const deck = deckOf(3);
    const step = moveSlide(deck, at, by);
    expect(step.current).toBe(current);
    if (!moved) expect(step.deck).toBe(deck);
    else expect(step.deck.slides[current]).toBe(deck.slides[at]);
  });

  it.each([
    ['the first of three', 3, 0, 0, 2],
    ['the last of three', 3, 2, 1, 2],
    ['the second of three', 3, 1, 0, 2],
    ['the only slide (kept)', 1, 0, 0, 1],
  ])('deleting %s', (_name, count, at, current, left) => {
    const deck = deckOf(count);
    const step = deleteSlide(deck, at);
    expect(step.deck.slides).toHaveLength(left);
    expect(step.current).toBe(current);
    if (count > 1) expect(ids(step.deck.slides)).not.toContain(deck.slides[at].id);
  });

  it('a new slide goes right after the current one and becomes current', () => {
    const deck = deckOf(3);
    const step = insertSlide(deck, 1);
    expect(step.current).toBe(2);
    expect(step.deck.slides[2].elements).toEqual([]);
    expect(ids(step.deck.slides)).toEqual([deck.slides[0].id, deck.slides[1].id, step.deck.slides[2].id, deck.slides[2].id]);
  });

  it.each([
    ['front', 0, [1, 2, 0]],
    ['front', 2, [0, 1, 2]],
    ['back', 2, [2, 0, 1]],
    ['back', 0, [0, 1, 2]],
  ] as const)('bring %s element %i', (to, moved, order) => {
    const deck = deckOf(1);
    deck.slides[0].elements.push(newElement('ellipse'));
    const before = deck.slides[0].elements;
    const after = restack(deck, 0, before[moved].id, to).slides[0].elements;
    expect(after).toEqual(order.map((i) => before[i]));
  });

  it('a change to one element leaves every other slide and element shared', () => {
    const deck = deckOf(3);
    const id = deck.slides[1].elements[0].id;
    const next = replaceElement(deck, 1, id, (e) => ({ ...e, x: 5 }));
    expect(next.slides[0]).toBe(deck.slides[0]);
    expect(next.slides[2]).toBe(deck.slides[2]);
    expect(next.slides[1].elements[1]).toBe(deck.slides[1].elements[1]);
    expect(next.slides[1].elements[0].x).toBe(5);
    expect(deck.slides[1].elements[0].x).toBe(360);
  });
});

describe('loadDeck', () => {
  it.each([
    ['an empty slides array', { kind: 'quorvella/slides', v: 1, slides: [] }],
    ['no slides member', { kind: 'quorvella/slides' }],
    ['slides that are not an array', { slides: 'x' }],
    ['a value that is not an object', [1, 2]],
    ['null', null],
  ])('%s opens as the template deck, not from the file', (_name, value) => {
    const { deck, fromFile } = loadDeck(value);
    expect(fromFile).toBe(false);
    expect(deck.slides).toHaveLength(1);
    expect(deck.slides[0].elements[0]).toMatchObject({ html: '<p>Click to edit the title</p>', fontSize: 44, align: 'center' });
  });

  it('keeps every member as loaded and fills what a slide lacks from the slide template', () => {
    const value = {
      kind: 'other',
      v: 7,
      extra: { a: 1 },
      slides: [
        { id: 's1', background: '#000000', elements: [{ id: 'e1', type: 'shape', x: 1, y: 2, w: 3, h: 4 }], note: 'n' },
        { background: '#123456' },
        { id: 's3', elements: [7, { type: 'text', x: 0, y: 0, w: 10, h: 10, html: '<p>t</p>' }] },
        'not a slide',
      ],
    };
    const { deck, fromFile } = loadDeck(value);
    expect(fromFile).toBe(true);
    expect(deck).toMatchObject({ kind: 'other', v: 7, extra: { a: 1 } });
    expect(deck.slides[0]).toEqual(value.slides[0]);
    expect(deck.slides[1]).toMatchObject({ background: '#123456', elements: [] });
    expect(typeof deck.slides[1].id).toBe('string');
    expect(deck.slides[2].background).toBe('#ffffff');
    expect(deck.slides[2].elements).toHaveLength(1);
    expect(typeof deck.slides[2].elements[0].id).toBe('string');
    expect(deck.slides[3]).toMatchObject({ background: '#ffffff', elements: [] });
  });
});
