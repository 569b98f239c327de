import { IconHelp, IconSun } from '../../shared/icons';
import { seasonLabel } from '../../shared/seasonLabel';

export type MastheadProps = {
  pageName: string;
  settingsOpen: boolean;
  onHelp: () => void;
  onToggleSettings: () => void;
};

export function Masthead({ pageName, settingsOpen, onHelp, onToggleSettings }: MastheadProps) {
  return (
    <header className="titlebar" data-tour="masthead">
      <div className="masthead-kicker">
        <span>Quorvella</span>
        <span className="rule" />
        <span className="hot">{seasonLabel()}</span>
        <span className="rule" />
        <span>{pageName}</span>
      </div>
      <h1 className="titlebar-mark">
        <span className="word-a">Quor</span>
        <span className="star">✦</span>
        <span className="word-b">vella</span>
      </h1>
      <p className="masthead-strap">Everything due, on one page — and it never leaves your computer.</p>
      <div className="titlebar-tools">
        <button type="button" className="icon-btn" data-tour="help" title="Replay the tour" onClick={onHelp}>
          <IconHelp size={16} />
        </button>
        <button
          type="button"
          className={settingsOpen ? 'icon-btn on' : 'icon-btn'}
          title="Settings"
          onClick={onToggleSettings}
        >
          <IconSun size={16} />
        </button>
      </div>
    </header>
  );
}
