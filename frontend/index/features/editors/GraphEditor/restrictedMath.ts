// The expression evaluator for equations read from files: a mathjs instance whose functions that evaluate
// other text, change the instance, or build matrices of a requested size throw, and whose parse trees
// may hold only plain arithmetic (no arrays, ranges, indexes, objects, assignments or blocks).
import { all, create, type MathNode } from 'mathjs';

const math = create(all);
// Kept before the instance's own are replaced below.
const parse = math.parse;
const original = {
  random: math.random,
  randomInt: math.randomInt,
  pickRandom: math.pickRandom,
};

export const REFUSED_FUNCTIONS = [
  'import',
  'createUnit',
  'evaluate',
  'parse',
  'compile',
  'simplify',
  'simplifyConstant',
  'simplifyCore',
  'rationalize',
  'derivative',
  'resolve',
  'parser',
  'help',
  'config',
  'reviver',
  'replacer',
  'zeros',
  'ones',
  'identity',
  'range',
  'matrix',
  'sparse',
  'diag',
  'resize',
  'reshape',
  'bignumber',
  'bigint',
  'fraction',
] as const;

// Functions whose running time grows with the value of an argument, and the largest value they take here.
const BOUNDED_ARGUMENTS: Record<string, number> = {
  combinations: 1000,
  combinationsWithRep: 1000,
  permutations: 1000,
  stirlingS2: 1000,
  bellNumbers: 1000,
  catalan: 1000,
  composition: 1000,
  nthRoots: 1000,
  bernoulli: 1000,
  isPrime: 1e9,
};

const refuse = (name: string) => () => {
  throw new Error(`${name} is not available in equations`);
};

const isCollection = (value: unknown) => Array.isArray(value) || math.isMatrix(value);

// Random numbers, but never an array of them.
const unsized =
  (name: string, fn: (...args: unknown[]) => unknown) =>
  (...args: unknown[]) => {
    if (args.some(isCollection)) throw new Error(`${name} of a size is not available in equations`);
    return fn(...args);
  };

const bounded = (name: string, limit: number, fn: (...args: unknown[]) => unknown) => (...args: unknown[]) => {
  if (args.some((arg) => typeof arg !== 'number' || Math.abs(arg) > limit)) {
    throw new Error(`${name} takes numbers up to ${limit} in equations`);
  }
  return fn(...args);
};

const replacements: Record<string, unknown> = {};
for (const name of REFUSED_FUNCTIONS) replacements[name] = refuse(name);
for (const [name, fn] of Object.entries(original)) {
  replacements[name] = unsized(name, fn as (...args: unknown[]) => unknown);
}
for (const [name, limit] of Object.entries(BOUNDED_ARGUMENTS)) {
  const fn = (math as unknown as Record<string, (...args: unknown[]) => unknown>)[name];
  replacements[name] = bounded(name, limit, fn);
}
math.import(replacements, { override: true });

const REFUSED_NODES = new Set([
  'ArrayNode',
  'RangeNode',
  'IndexNode',
  'AccessorNode',
  'ObjectNode',
  'AssignmentNode',
  'FunctionAssignmentNode',
  'BlockNode',
]);

export type CompiledEquation = (x: number) => number;

// A value as a plot number: numbers and what stands for one; anything else (a complex number with an
// imaginary part, a unit, a text) is not a number.
function plotNumber(value: unknown): number {
  if (typeof value === 'number') return value;
  if (typeof value === 'boolean') return value ? 1 : 0;
  if (math.isComplex(value)) return value.im === 0 ? value.re : NaN;
  if (math.isBigNumber(value) || math.isFraction(value)) return Number(value.valueOf());
  return NaN;
}

// The expression as a function of x, or null when it cannot be parsed or holds a refused construct.
// The function throws where the expression fails to evaluate.
export function compileEquation(text: string): CompiledEquation | null {
  let tree: MathNode;
  try {
    tree = parse(text);
  } catch {
    return null;
  }
  let refused = false;
  tree.traverse((node) => {
    if (REFUSED_NODES.has(node.type)) refused = true;
  });
  if (refused) return null;
  const code = tree.compile();
  const scope = new Map<string, unknown>();
  return (x: number) => {
    scope.set('x', x);
    return plotNumber(code.evaluate(scope));
  };
}
