// A failed command's text as the settings views show it: a leading "Error:" and the blanks after it removed.
export function failureText(failure: unknown): string {
  const text = failure instanceof Error ? failure.message : String(failure);
  return text.replace(/^Error:\s*/, '');
}
