const WEB_ADDRESS = /^https?:\/\/\S+$/i;

// Whether the text, trimmed, is one http or https address and nothing else.
export function isSingleUrl(text: string): boolean {
  return text !== '' && WEB_ADDRESS.test(text.trim());
}
