import { useState } from 'react';

// A number field that stores only finite numbers: while it holds something else (a lone "-", "1e") the
// member keeps its last finite value; an emptied field stores `emptyValue`.
export function NumberField({
  value,
  emptyValue,
  onChange,
  ...rest
}: {
  value: number;
  emptyValue: number;
  onChange: (value: number) => void;
  'aria-label'?: string;
}) {
  const [draft, setDraft] = useState<{ text: string; stands: number } | null>(null);
  // The typed text while it stands for the stored value; the stored value once it changes elsewhere.
  const shown = draft !== null && draft.stands === value ? draft.text : String(value);
  return (
    <input
      {...rest}
      type="number"
      value={shown}
      onChange={(event) => {
        const input = event.currentTarget;
        const text = input.value;
        const parsed = text === '' ? (input.validity.badInput ? NaN : emptyValue) : Number(text);
        const stored = Number.isFinite(parsed) ? parsed : value;
        setDraft({ text, stands: stored });
        if (stored !== value) onChange(stored);
      }}
    />
  );
}
