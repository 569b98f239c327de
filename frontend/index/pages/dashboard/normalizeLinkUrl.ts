// An address as typed for a quick link: trimmed; "https://" in front unless it starts with a scheme and "://",
// or with "mailto:" or "tel:", the schemes without slashes that the opener allows.
const SCHEME_AND_SLASHES = /^[a-z][a-z0-9_+.-]*:\/\//i;
const MAIL_OR_PHONE = /^(?:mailto|tel):/i;

export function normalizeLinkUrl(typed: string): string {
  const url = typed.trim();
  if (url === '' || SCHEME_AND_SLASHES.test(url) || MAIL_OR_PHONE.test(url)) return url;
  return `https://${url}`;
}
