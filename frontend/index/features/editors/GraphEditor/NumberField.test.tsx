import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { NumberField } from './NumberField';

afterEach(cleanup);

// The field bound to a stored value, as the editor binds a window member; `stored` lists every value stored.
function Bound({ stored }: { stored: number[] }) {
  const [value, setValue] = useState(5);
  return (
    <NumberField
      aria-label="xmin"
      value={value}
      emptyValue={0}
      onChange={(next) => {
        stored.push(next);
        setValue(next);
      }}
    />
  );
}

// Sets what the field holds; `badInput` stands for text that the number field cannot read (a lone "-").
function type(field: HTMLInputElement, value: string, badInput = false) {
  Object.defineProperty(field, 'validity', { configurable: true, value: { badInput } });
  fireEvent.change(field, { target: { value } });
}

describe('NumberField', () => {
  it.each([
    ['a number', '-2.5', false, [-2.5]],
    ['an emptied field', '', false, [0]],
    ['text it cannot read', '', true, []],
  ])('%s stores %j', (_, value, badInput, stored) => {
    const values: number[] = [];
    render(<Bound stored={values} />);
    type(screen.getByLabelText<HTMLInputElement>('xmin'), value, badInput);
    expect(values).toEqual(stored);
  });

  it('keeps the last finite value through unreadable and infinite text, then stores the next number', () => {
    const values: number[] = [];
    render(<Bound stored={values} />);
    const field = screen.getByLabelText<HTMLInputElement>('xmin');
    type(field, '7');
    type(field, '', true);
    type(field, '1e999');
    expect(values).toEqual([7]);
    type(field, '-3');
    expect(values).toEqual([7, -3]);
    expect(field.value).toBe('-3');
  });
});
