// Reading records that other programs may have written in another shape: an element that is no object,
// or a field that is not text, must not stop a view.

export type StoredRecord = Record<string, unknown>;

export function isStoredRecord(value: unknown): value is StoredRecord {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// The field when it is text, else nothing: views count and group only by text.
export function textOf(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined;
}

// What a view shows for a field: text as it is, any other JSON value as its JSON text, a missing one as "".
export function shownText(value: unknown): string {
  if (typeof value === 'string') return value;
  return value === undefined ? '' : JSON.stringify(value);
}
