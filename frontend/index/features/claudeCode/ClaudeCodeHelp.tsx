import { useEffect, useRef, useState } from 'react';
import { openUrl } from '../../shared/desktop';
import { IconCheck, IconCopy, IconPlay } from '../../shared/icons';
import { CLAUDE_CODE_DOCS_URL, CLAUDE_INSTALL_COMMAND, NODE_DOWNLOAD_LABEL, NODE_DOWNLOAD_URL } from './claudeCode';

const COPIED_MS = 1500;

export type ClaudeCodeHelpProps = { onRun: (command: string) => void; onClose: () => void };

function RunButton({ onClick }: { onClick: () => void }) {
  return (
    <button type="button" className="btn sm" onClick={onClick}>
      <IconPlay size={12} /> Run in terminal
    </button>
  );
}

// The "Get Claude Code" modal, shared by the Terminal and Study tabs.
export function ClaudeCodeHelp({ onRun, onClose }: ClaudeCodeHelpProps) {
  const [copied, setCopied] = useState(false);
  const copiedTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(copiedTimer.current), []);

  const copy = () =>
    navigator.clipboard.writeText(CLAUDE_INSTALL_COMMAND).then(
      () => {
        setCopied(true);
        clearTimeout(copiedTimer.current);
        copiedTimer.current = setTimeout(() => setCopied(false), COPIED_MS);
      },
      () => {},
    );
  const open = (url: string) => openUrl(url).catch(() => {});

  return (
    <div className="modal-scrim" onClick={onClose}>
      <div className="modal cc-help" role="dialog" aria-label="Get Claude Code" onClick={(e) => e.stopPropagation()}>
        <h3>Get Claude Code</h3>
        <p className="cc-lede">
          Claude Code is a separate product from Anthropic, billed by them — Quorvella doesn't include it. Once it's
          installed you can type <code>claude</code> in this terminal and it can read and change the files in your
          Quorvella folder.
        </p>
        <ol className="cc-steps">
          <li>
            <span className="cc-step-n">1</span>
            <div className="cc-step-body">
              <div className="cc-step-title">Install Node.js (18 or newer)</div>
              <button type="button" className="linkish" onClick={() => open(NODE_DOWNLOAD_URL)}>
                {NODE_DOWNLOAD_LABEL}
              </button>
            </div>
          </li>
          <li>
            <span className="cc-step-n">2</span>
            <div className="cc-step-body">
              <div className="cc-step-title">Install Claude Code</div>
              <div className="cc-cmd">
                <code>{CLAUDE_INSTALL_COMMAND}</code>
                <button type="button" className="btn ghost sm" onClick={copy}>
                  {copied ? <IconCheck size={12} /> : <IconCopy size={12} />} {copied ? 'Copied' : 'Copy'}
                </button>
                <RunButton onClick={() => onRun(CLAUDE_INSTALL_COMMAND)} />
              </div>
            </div>
          </li>
          <li>
            <span className="cc-step-n">3</span>
            <div className="cc-step-body">
              <div className="cc-step-title">Start it</div>
              <div className="cc-cmd">
                <code>claude</code>
                <RunButton onClick={() => onRun('claude')} />
              </div>
            </div>
          </li>
        </ol>
        <div className="modal-actions">
          <button type="button" className="btn ghost" onClick={() => open(CLAUDE_CODE_DOCS_URL)}>
            Full docs →
          </button>
          <button type="button" className="btn primary" onClick={onClose}>
            Done
          </button>
        </div>
      </div>
    </div>
  );
}
