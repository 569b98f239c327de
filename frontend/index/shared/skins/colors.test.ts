// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { hexToRgb, mixColor, rgbaString, rgbToHex } from './colors';

describe('colour functions', () => {
  test.each([
    ['#000000', [0, 0, 0]],
    ['#ffffff', [255, 255, 255]],
    ['#bc2016', [188, 32, 22]],
    ['#4F6FD0', [79, 111, 208]],
  ])('hexToRgb(%s) is %j', (hex, rgb) => {
    expect(hexToRgb(hex)).toEqual(rgb);
  });

  test.each([
    [[0, 0, 0], '#000000'],
    [[133.5, 0.5, 254.5], '#8601ff'],
    [[133.49, 1.4999, 15.5], '#850110'],
    [[-4, 300, 255.6], '#00ffff'],
    [[10, 11, 12], '#0a0b0c'],
  ])('rgbToHex(%j) rounds half up and clamps: %s', (rgb, hex) => {
    expect(rgbToHex(rgb as [number, number, number])).toBe(hex);
  });

  test.each([
    ['#000000', '#ffffff', 0, '#000000'],
    ['#000000', '#ffffff', 1, '#ffffff'],
    // 26 + (241 - 26) / 2 = 133.5: the .5 goes up.
    ['#2b1a08', '#fdf1e3', 0.5, '#948676'],
    // 10 × 0.35 = 3.5 exactly, though 0.35 has no exact binary form.
    ['#000000', '#0a0a0a', 0.35, '#040404'],
    ['#0a0a0a', '#000000', 0.35, '#070707'],
    ['#1f7a8c', '#ffffff', 0.45, '#84b6c0'],
  ])('mixColor(%s, %s, %s) is %s', (a, b, t, mixed) => {
    expect(mixColor(a, b, t)).toBe(mixed);
  });

  test.each([
    ['#2b1a08', 0.22, 'rgba(43, 26, 8, 0.22)'],
    ['#bc2016', 0.1, 'rgba(188, 32, 22, 0.1)'],
    ['#ffffff', 1, 'rgba(255, 255, 255, 1)'],
    ['#000000', 0, 'rgba(0, 0, 0, 0)'],
  ])('rgbaString(%s, %s) is %s', (colour, alpha, text) => {
    expect(rgbaString(colour, alpha)).toBe(text);
  });
});
