// Members of stored sets are unchecked: anything that is not text is shown as its JSON text.
export function textOf(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value === undefined || value === null) return '';
  return JSON.stringify(value);
}
