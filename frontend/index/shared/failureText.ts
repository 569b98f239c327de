// A failure as the page shows it: a command's error text as it stands, anything thrown by its message, and a
// leading "Error:" with the blanks after it removed.
export function failureText(failure: unknown): string {
  const text =
    typeof failure === 'object' && failure !== null && 'message' in failure ? String(failure.message) : String(failure);
  return text.replace(/^Error:\s*/, '');
}
