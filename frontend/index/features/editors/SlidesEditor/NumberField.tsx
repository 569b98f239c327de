import { useState } from 'react';

// A number input that stores only finite numbers: while it holds none, the member keeps its last value.
export function NumberField({
  value,
  onChange,
  ariaLabel,
}: {
  value: number;
  onChange: (value: number) => void;
  ariaLabel?: string;
}) {
  const [text, setText] = useState(String(value));
  const [shown, setShown] = useState(value);
  // A new value from elsewhere (a drag, another element) replaces what the field shows.
  if (value !== shown) {
    setShown(value);
    if (Number(text) !== value || text.trim() === '') setText(String(value));
  }
  return (
    <input
      type="number"
      aria-label={ariaLabel}
      value={text}
      onChange={(event) => {
        const typed = event.target.value;
        setText(typed);
        const number = typed.trim() === '' ? NaN : Number(typed);
        if (Number.isFinite(number)) {
          setShown(number);
          onChange(number);
        }
      }}
    />
  );
}
