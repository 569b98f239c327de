// A chat request's id: a random part and the time, both in base 36.
export function newRequestId(): string {
  return Math.random().toString(36).slice(2) + Date.now().toString(36);
}
