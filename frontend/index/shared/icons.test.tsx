import { render } from '@testing-library/react';
import type { ComponentType } from 'react';
import { describe, expect, it } from 'vitest';
import * as icons from './icons';

const iconSet = Object.entries(icons).filter(([name]) => name !== 'Icon') as [string, ComponentType<icons.IconProps>][];

describe('Icon', () => {
  it('draws a 24-unit stroked SVG at 18 px by default', () => {
    const svg = render(<icons.Icon />).container.querySelector('svg')!;
    expect(Object.fromEntries([...svg.attributes].map((a) => [a.name, a.value]))).toEqual({
      width: '18',
      height: '18',
      viewBox: '0 0 24 24',
      fill: 'none',
      stroke: 'currentColor',
      'stroke-width': '1.6',
      'stroke-linecap': 'round',
      'stroke-linejoin': 'round',
    });
  });

  it('lets the caller override any attribute', () => {
    const svg = render(<icons.Icon size={30} strokeWidth={2} fill="red" aria-label="x" />).container.querySelector('svg')!;
    expect([svg.getAttribute('width'), svg.getAttribute('height')]).toEqual(['30', '30']);
    expect(svg.getAttribute('stroke-width')).toBe('2');
    expect(svg.getAttribute('fill')).toBe('red');
    expect(svg.getAttribute('aria-label')).toBe('x');
  });
});

describe('the icon set', () => {
  it('has 71 icons', () => {
    expect(iconSet).toHaveLength(71);
  });

  it.each(iconSet)('%s draws inside Icon and passes its props on', (_name, Drawn) => {
    const svg = render(<Drawn size={15} className="c" />).container.querySelector('svg')!;
    expect(svg.getAttribute('viewBox')).toBe('0 0 24 24');
    expect(svg.getAttribute('width')).toBe('15');
    expect(svg.getAttribute('class')).toBe('c');
    expect(svg.children.length).toBeGreaterThan(0);
  });
});
