import { IconSend } from '../../shared/icons';

export type ComposerProps = { value: string; onChange: (text: string) => void; onSend: (text: string) => void };

// Sends the text untrimmed when it holds anything but white space, then empties the input.
export function Composer({ value, onChange, onSend }: ComposerProps) {
  const send = () => {
    if (!/\S/.test(value)) return;
    onSend(value);
    onChange('');
  };
  return (
    <div className="composer">
      <input
        className="composer-input"
        value={value}
        placeholder="Type a command, or a message if you've launched an assistant…"
        onChange={(e) => onChange(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            send();
          }
        }}
      />
      <button type="button" className="composer-send" aria-label="Send" onClick={send}>
        <IconSend size={16} />
      </button>
    </div>
  );
}
