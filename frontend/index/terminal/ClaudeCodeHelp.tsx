// Stand-in until the Terminal tab's help dialog lands: the same props, a plain modal.
export function ClaudeCodeHelp({ onClose }: { onRun: (command: string) => void; onClose: () => void }) {
  return (
    <div className="modal-scrim" onClick={onClose}>
      <div className="modal cc-help" role="dialog" aria-label="Get Claude Code" onClick={(e) => e.stopPropagation()}>
        <h3>Get Claude Code</h3>
        <div className="modal-actions">
          <button className="btn primary" onClick={onClose}>
            Done
          </button>
        </div>
      </div>
    </div>
  );
}
