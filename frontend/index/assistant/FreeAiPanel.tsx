import { IconSparkles } from '../shared/icons';

export type FreeAiPanelProps = { onBack: () => void };

// Stands in for the assistant panel until it is built: the header and its way back to the terminal.
export function FreeAiPanel({ onBack }: FreeAiPanelProps) {
  return (
    <div className="panel agents-panel" data-placeholder="FreeAiPanel">
      <header className="agents-header">
        <div className="agents-avatar">
          <IconSparkles size={17} />
        </div>
        <div className="agents-heading">
          <div className="agents-title">Free AI</div>
          <div className="agents-sub">chat only · can't edit files or use the browser</div>
        </div>
        <div className="agents-chips">
          <button type="button" className="chip" onClick={onBack}>
            ← Back to terminal
          </button>
        </div>
      </header>
    </div>
  );
}
