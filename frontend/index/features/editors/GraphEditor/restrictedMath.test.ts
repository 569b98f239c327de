// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { compileEquation, REFUSED_FUNCTIONS } from './restrictedMath';

const at = (text: string, x: number) => {
  const equation = compileEquation(text);
  if (!equation) throw new Error(`${text} refused`);
  return equation(x);
};

describe('the restricted instance', () => {
  it.each([
    ['x^2', 3, 9],
    ['2x + 1', 3, 7],
    ['sin(pi / 2) * x', 4, 4],
    ['e^0', 5, 1],
    ['abs(x)', -2, 2],
    ['log(x, 10)', 100, 2],
    ['sqrt(x)', 16, 4],
    ['x > 0 ? 1 : -1', -3, -1],
    ['mod(x, 3)', 7, 1],
    ['3!', 0, 6],
    ['combinations(6, 2)', 0, 15],
    ['max(x, 2, -1)', 1, 2],
    ['x == 2', 2, 1],
    ['nthRoot(x, 3)', 27, 3],
  ])('%s at x = %d is %d', (text, x, value) => {
    expect(at(text, x)).toBeCloseTo(value);
  });

  it('random numbers without a size are allowed', () => {
    const value = at('random()', 0);
    expect(value).toBeGreaterThanOrEqual(0);
    expect(value).toBeLessThan(1);
  });

  it.each(['sqrt(x)', '5 cm', '"text"', '2i'])('%s at -1 is not a number', (text) => {
    expect(at(text, -1)).toBeNaN();
  });

  it.each([
    'x +',
    '[1, 2, 3]',
    '1:1000000',
    'x[1]',
    'x.y',
    '{a: x}',
    'y = 2',
    'f(t) = t',
    'x; 2',
    'x\n2',
  ])('%j is refused at parse time', (text) => {
    expect(compileEquation(text)).toBeNull();
  });

  it.each([
    ...REFUSED_FUNCTIONS.map((name) => `${name}(1)`),
    'zeros(6000, 6000)',
    'ones(2, 2)',
    'sum(zeros(6000, 6000))',
    'import("x")',
    'evaluate("zeros(6000, 6000)")',
    'createUnit("foo")',
    'random(size(x))',
    'randomInt(size(x), 1)',
    'catalan(1e7)',
    'combinations(1e9, 5e8)',
    'isPrime(9007199254740881)',
    'factorial(numeric("1e12", "BigNumber"))',
    'factorial(numeric("1e12", "Fraction"))',
    'factorial(numeric("1000000", "bigint"))',
    'y * 2',
  ])('%s throws when evaluated', (text) => {
    const equation = compileEquation(text);
    expect(equation).not.toBeNull();
    const started = performance.now();
    expect(() => equation!(2)).toThrow();
    expect(performance.now() - started).toBeLessThan(100);
  });

  it('the refusals stay in force after other expressions ran', () => {
    at('x', 1);
    expect(() => at('matrix()', 1)).toThrow(/not available/);
  });
});
