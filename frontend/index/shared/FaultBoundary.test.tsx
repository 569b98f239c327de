import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { FaultBoundary } from './FaultBoundary';

afterEach(cleanup);

let faulty = true;
function Page(): string {
  if (faulty) throw new Error('Maximum call stack size exceeded');
  return 'drawn';
}

function Neighbour() {
  const [count, setCount] = useState(0);
  return <button onClick={() => setCount(count + 1)}>clicked {count}</button>;
}

describe('FaultBoundary', () => {
  it('shows what failed, keeps its neighbours running and draws again on Try again', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    faulty = true;
    render(
      <>
        <FaultBoundary what="Study">
          <Page />
        </FaultBoundary>
        <FaultBoundary what="Calendar">
          <Neighbour />
        </FaultBoundary>
      </>,
    );
    expect(screen.getByRole('alert').textContent).toContain('Study failed: Maximum call stack size exceeded');
    fireEvent.click(screen.getByText('clicked 0'));
    expect(screen.getByText('clicked 1')).toBeTruthy();
    faulty = false;
    fireEvent.click(screen.getByText('Try again'));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByText('drawn')).toBeTruthy();
  });
});
