// A failed command's text as the assistant shows it: a leading "Error:" and the blanks after it removed.
export function errorText(failure: unknown): string {
  const text = failure instanceof Error ? failure.message : String(failure);
  return text.replace(/^Error:\s*/, '');
}
