// @vitest-environment node
import { expect, test } from 'vitest';
import { normalizeLinkUrl } from './normalizeLinkUrl';

test.each([
  ['', ''],
  ['   \t ', ''],
  ['example.com/portal', 'https://example.com/portal'],
  ['  canvas.school.edu  ', 'https://canvas.school.edu'],
  ['https://lms.example.edu', 'https://lms.example.edu'],
  ['HTTP://Example.com', 'HTTP://Example.com'],
  ['ftp://files.example.com', 'ftp://files.example.com'],
  ['file:///etc/passwd', 'file:///etc/passwd'],
  ['git+ssh://host/repo', 'git+ssh://host/repo'],
  ['x-my.app_1://open', 'x-my.app_1://open'],
  ['mailto:prof@example.edu', 'mailto:prof@example.edu'],
  ['MAILTO:prof@example.edu', 'MAILTO:prof@example.edu'],
  ['tel:+15551234567', 'tel:+15551234567'],
  ['telephone:123', 'https://telephone:123'],
  ['javascript:alert(1)', 'https://javascript:alert(1)'],
  ['1http://example.com', 'https://1http://example.com'],
  ['ht tp://example.com', 'https://ht tp://example.com'],
  ['localhost:8080', 'https://localhost:8080'],
])('%j becomes %j', (typed, url) => {
  expect(normalizeLinkUrl(typed)).toBe(url);
});
