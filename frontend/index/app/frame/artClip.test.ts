import { describe, expect, test } from 'vitest';
import { bandsAround, clipAround } from './artClip';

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

  test('the bands around the hole cover the box but the hole once, clamped to the box; with no hole the first band is all of it', () => {
    const b = (left: number, top: number, right: number, bottom: number) => ({ left, top, right, bottom });
    const none = b(0, 0, 0, 0);
    const cases: Array<[string, Parameters<typeof bandsAround>[2], ReturnType<typeof bandsAround>]> = [
      ['inside', b(254.5, 119.25, 1385.75, 885.5), [b(0, 0, 1400, 120), b(0, 885, 1400, 900), b(0, 120, 255, 885), b(1385, 120, 1400, 885)]],
      ['past the bottom right', b(255, 120, 1500, 950), [b(0, 0, 1400, 120), b(0, 900, 1400, 900), b(0, 120, 255, 900), b(1400, 120, 1400, 900)]],
      ['empty', b(10, 40, 20, 40), [b(0, 0, 1400, 900), none, none, none]],
    ];
    for (const [name, hole, bands] of cases) expect(bandsAround(1400, 900, hole), name).toEqual(bands);
  });
});
