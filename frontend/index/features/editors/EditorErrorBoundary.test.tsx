import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { Suspense, lazy } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { EditorErrorBoundary } from './EditorErrorBoundary';

afterEach(cleanup);

function Faulty(): never {
  throw new Error("Cannot read properties of undefined (reading 'slides')");
}

describe('EditorErrorBoundary', () => {
  it.each([
    ['a render fault', () => <Faulty />, "Cannot read properties of undefined (reading 'slides')"],
    [
      'a module that fails to load',
      () => {
        const Missing = lazy(() => Promise.reject(new Error('Failed to fetch dynamically imported module')));
        return (
          <Suspense fallback="Opening editor…">
            <Missing />
          </Suspense>
        );
      },
      'Failed to fetch dynamically imported module',
    ],
  ])('shows %s as its text, with Back', { timeout: 30_000 }, async (_, child, text) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const onBack = vi.fn();
    render(<EditorErrorBoundary onBack={onBack}>{child()}</EditorErrorBoundary>);
    expect((await screen.findByRole('alert', {}, { timeout: 20_000 })).textContent).toContain(text);
    fireEvent.click(screen.getByLabelText('Back'));
    expect(onBack).toHaveBeenCalledTimes(1);
  });
});
