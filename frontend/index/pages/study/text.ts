// Members of stored sets are unchecked: anything that is not text is shown as its JSON text, unless it
// is nested too deep to write out.
export function textOf(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value === undefined || value === null) return '';
  try {
    return JSON.stringify(value);
  } catch {
    return '(nested too deep to show)';
  }
}
