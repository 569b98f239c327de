import { IconDownload, IconPlay, IconSparkles } from '../../shared/icons';
import { useBeatPulse } from './beatPulse';

export type TerminalHeaderProps = {
  live: boolean;
  onSwitch: () => void;
  onHelp: () => void;
  onTryClaude: () => void;
};

export function TerminalHeader({ live, onSwitch, onHelp, onTryClaude }: TerminalHeaderProps) {
  const dim = useBeatPulse(live);
  return (
    <header className="agents-header">
      <div className="agents-avatar">
        <IconSparkles size={17} />
      </div>
      <div className="agents-heading">
        <div className="agents-title">Terminal</div>
        <div className="agents-sub">
          <span className={['status-dot', live && 'live', dim && 'dim'].filter(Boolean).join(' ')} /> running in your folder
        </div>
      </div>
      <div className="agents-chips">
        <button type="button" className="chip" onClick={onSwitch}>
          <IconSparkles size={13} /> Switch to free AI
        </button>
        <button type="button" className="chip" onClick={onHelp}>
          <IconDownload size={13} /> How to get Claude Code
        </button>
        <button type="button" className="chip" onClick={onTryClaude}>
          <IconPlay size={13} /> Try Claude Code
        </button>
      </div>
    </header>
  );
}
