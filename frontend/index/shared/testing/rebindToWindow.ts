import { screen, within } from '@testing-library/react';
import DOMPurify from 'dompurify';

// Test files share loaded modules, but each gets a fresh jsdom window. Libraries that took the window when
// first loaded still hold the first file's, which is closed by now: they are bound again to this file's.
if (typeof window !== 'undefined') {
  Object.assign(screen, within(document.body));
  Object.assign(DOMPurify, DOMPurify(window));
}
