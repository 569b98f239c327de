import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { SlideElement } from '../formats';
import { SlideElementView } from './SlideElementView';

afterEach(cleanup);

const view = (element: SlideElement) => render(<SlideElementView element={element} workspaceDir="/ws" />).container;

describe('SlideElementView', () => {
  it.each([
    [40, '1.2'],
    [100, '3'],
  ])('a line in a box %i high runs through its middle, %s thick', (h, thick) => {
    const line = view({ id: 'l', type: 'shape', shape: 'line', x: 0, y: 0, w: 240, h }).querySelector('line')!;
    expect(line.getAttribute('stroke-width')).toBe(thick);
    expect([line.getAttribute('y1'), line.getAttribute('y2')]).toEqual([String(h / 2), String(h / 2)]);
    expect(line.getAttribute('stroke')).toBe('#131210');
  });

  it.each([
    ['a rectangle with a stroke', { shape: 'rect', stroke: '#ff0000' }, 'solid rgb(255, 0, 0) 2px', '0px', 'rgb(201, 222, 247)'],
    ['an ellipse without one', { shape: 'ellipse', fill: '#00ff00' }, 'none', '50%', 'rgb(0, 255, 0)'],
    ['a shape with no kind', {}, 'none', '0px', 'rgb(201, 222, 247)'],
  ])('%s', (_name, members, border, radius, background) => {
    const box = view({ id: 's', type: 'shape', x: 0, y: 0, w: 10, h: 10, ...members } as SlideElement)
      .firstElementChild as HTMLElement;
    const { borderStyle, borderColor, borderWidth } = box.style;
    expect(borderStyle === 'none' ? 'none' : `${borderStyle} ${borderColor} ${borderWidth}`).toBe(border);
    expect(box.style.borderRadius).toBe(radius);
    expect(box.style.background).toBe(background);
  });

  it('lays out a text box with the defaults of missing members', () => {
    const inner = view({ id: 't', type: 'text', x: 0, y: 0, w: 10, h: 10, html: '<p>a</p>' }).firstElementChild as HTMLElement;
    expect([inner.style.fontSize, inner.style.color, inner.style.textAlign]).toEqual(['18px', 'rgb(19, 18, 16)', 'left']);
    expect(inner.getAttribute('contenteditable')).toBeNull();
  });
});
