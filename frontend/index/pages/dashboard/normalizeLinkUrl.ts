// An address as typed for a quick link: trimmed; "https://" in front unless it starts with a scheme and "://".
const SCHEME_AND_SLASHES = /^[a-z][a-z0-9_+.-]*:\/\//i;

export function normalizeLinkUrl(typed: string): string {
  const url = typed.trim();
  if (url === '' || SCHEME_AND_SLASHES.test(url)) return url;
  return `https://${url}`;
}
