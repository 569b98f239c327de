// A parsed .qvgraph file as a graph the editor can draw: its top-level members laid over the template's,
// and, inside `data`, `math` and `style`, every member that is missing or of another kind than the
// template's taken from the template. Members the editor does not know are kept.
import { newGraph, type GraphFile } from '../formats';

type Json = Record<string, unknown>;

const isObject = (value: unknown): value is Json =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const kindOf = (value: unknown) => (Array.isArray(value) ? 'array' : value === null ? 'null' : typeof value);

// `value`'s members over the template's, each member of the template's kind.
function fill(template: Json, value: unknown): Json {
  if (!isObject(value)) return template;
  const result: Json = { ...value };
  for (const [key, fallback] of Object.entries(template)) {
    const present = value[key];
    if (isObject(fallback)) result[key] = fill(fallback, present);
    else if (kindOf(present) !== kindOf(fallback) || (typeof present === 'number' && !Number.isFinite(present))) {
      result[key] = fallback;
    }
  }
  return result;
}

const text = (value: unknown) => (typeof value === 'string' ? value : value === undefined || value === null ? '' : String(value));

export function loadGraph(file: unknown): GraphFile {
  if (!isObject(file)) throw new Error('not a graph file');
  const template = newGraph() as unknown as Json;
  const graph = { ...template, ...file } as Json;
  for (const key of ['data', 'math', 'style']) graph[key] = fill(template[key] as Json, graph[key]);
  const loaded = graph as unknown as GraphFile;
  loaded.data.rows = loaded.data.rows.map((row) => (Array.isArray(row) ? row.map(text) : []));
  loaded.math.exprs = loaded.math.exprs.map((expr: unknown) => {
    const member = isObject(expr) ? expr : {};
    return { ...member, text: text(member.text), color: text(member.color) };
  });
  loaded.style.colors = loaded.style.colors.map(text);
  return loaded;
}
