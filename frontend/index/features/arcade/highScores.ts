const keyOf = (id: string) => `quorvella:arcade:${id}`;

// Only decimal digits naming a number above 0 count; anything else, or storage that fails, is 0.
export function readHighScore(id: string): number {
  try {
    const text = localStorage.getItem(keyOf(id)) ?? '';
    const score = /^\d+$/.test(text) ? Number(text) : 0;
    return Number.isFinite(score) && score > 0 ? score : 0;
  } catch {
    return 0;
  }
}

export function writeHighScore(id: string, score: number): void {
  try {
    localStorage.setItem(keyOf(id), String(score));
  } catch {
    // The new best still shows until the cabinet goes.
  }
}
