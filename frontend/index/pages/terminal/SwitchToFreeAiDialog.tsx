export type SwitchToFreeAiDialogProps = { onStay: () => void; onSwitch: () => void };

export function SwitchToFreeAiDialog({ onStay, onSwitch }: SwitchToFreeAiDialogProps) {
  return (
    <div className="modal-scrim" onClick={onStay}>
      <div
        className="modal mistral-notice"
        role="dialog"
        aria-label="Switch to a free AI?"
        onClick={(e) => e.stopPropagation()}
      >
        <h3>Switch to a free AI?</h3>
        <p>
          This is a free chat assistant (Gemini, Groq, OpenRouter, Mistral and others) for when you don't have Claude.
          It's more limited:
        </p>
        <ul>
          <li>
            It <b>can't</b> read, create or edit files, or change anything in Quorvella.
          </li>
          <li>
            It <b>can't</b> use Claude in Chrome, your school's learning platform (Canvas, Blackboard, Moodle), or
            anything outside the app.
          </li>
          <li>
            It <b>can</b> tell you what your assignments are, help you do them right in the chat, and read the class
            material you choose.
          </li>
        </ul>
        <div className="modal-actions">
          <button type="button" className="btn ghost" onClick={onStay}>
            Stay here
          </button>
          <button type="button" className="btn primary" onClick={onSwitch}>
            Got it, switch
          </button>
        </div>
      </div>
    </div>
  );
}
