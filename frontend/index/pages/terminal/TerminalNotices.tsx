import { useState } from 'react';
import { IconPlay, IconSparkles } from '../../shared/icons';

export function TerminalOffNotice() {
  return (
    <div className="panel agents-panel term-disabled">
      <IconSparkles size={26} />
      <h2>The terminal is turned off</h2>
      <p>You can turn it back on in Settings.</p>
    </div>
  );
}

export type FirstVisitWarningProps = { onAccept: () => Promise<void>; onHelp: () => void };

// "Got it" shows the terminal once the save has succeeded; a failed save leaves the warning up.
export function FirstVisitWarning({ onAccept, onHelp }: FirstVisitWarningProps) {
  const [saving, setSaving] = useState(false);
  const accept = () => {
    setSaving(true);
    onAccept()
      .catch((error) => console.error(error))
      .finally(() => setSaving(false));
  };
  return (
    <div className="panel agents-panel term-disabled">
      <IconPlay size={24} />
      <h2>Heads up — this is a real terminal</h2>
      <p>
        Commands you run here execute on your computer, in your Quorvella folder, just like any command prompt. Only
        run things you understand.
      </p>
      <button type="button" className="btn primary" disabled={saving} onClick={accept}>
        Got it
      </button>
      <button type="button" className="linkish term-help-link" onClick={onHelp}>
        New to Claude Code? How to install it →
      </button>
    </div>
  );
}
