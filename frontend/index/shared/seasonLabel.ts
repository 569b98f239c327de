// "Spring 2026": the local month's season and the four-digit year.
export function seasonLabel(): string {
  const now = new Date();
  const month = now.getMonth();
  const season = month <= 4 ? 'Spring' : month <= 7 ? 'Summer' : 'Fall';
  return `${season} ${now.getFullYear()}`;
}
