import { describe, expect, test } from 'vitest';
import { clipAround } from './artClip';

describe('the art clip', () => {
  test('cuts a hole at the box, its edges rounded inwards to whole pixels; an empty box cuts none', () => {
    const cases: Array<[string, Parameters<typeof clipAround>[0], string]> = [
      ['whole pixels', { left: 255, top: 120, right: 1385, bottom: 885 }, '0 120px, 255px 120px, 255px 885px, 1385px 885px, 1385px 120px, 0 120px'],
      ['fractions', { left: 254.5, top: 119.25, right: 1385.75, bottom: 885.5 }, '0 120px, 255px 120px, 255px 885px, 1385px 885px, 1385px 120px, 0 120px'],
    ];
    for (const [name, box, hole] of cases) expect(clipAround(box), name).toBe(`polygon(0 0, 100% 0, 100% 100%, 0 100%, ${hole})`);
    expect(clipAround({ left: 10.5, top: 10, right: 10.9, bottom: 40 })).toBe('none');
    expect(clipAround({ left: 10, top: 40, right: 20, bottom: 40 })).toBe('none');
  });
});
