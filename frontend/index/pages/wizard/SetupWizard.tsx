import { useRef, useState, type ReactNode } from 'react';
import { ModelList } from '../../features/assistant/ModelList';
import { useAiKeys } from '../../features/assistant/useAiKeys';
import { useConfig } from '../../shared/configContext';
import { backendApi } from '../../shared/backendApi';
import type { Config } from '../../shared/config';
import { documentDir, getVersion, join } from '../../shared/desktop';
import { failureText } from '../../shared/failureText';
import { IconCalendar, IconDocText, IconFolder, IconSparkles, IconTerminal } from '../../shared/icons';
import { CLAUDE_CODE_PRODUCT_URL, SETUP_STEPS, type SetupStep } from './setupSteps';

export type SetupWizardProps = { onFinish: () => void };

type IllusKind = 'welcome' | 'folder' | 'terminal' | 'ai' | 'done';

function Illustration({ kind, children }: { kind: IllusKind; children: ReactNode }) {
  return <div className={`wiz-illus ${kind}`}>{children}</div>;
}

function Dots({ step }: { step: SetupStep }) {
  const current = SETUP_STEPS.indexOf(step);
  return (
    <div className="wiz-dots" aria-hidden="true">
      {SETUP_STEPS.map((id, i) => (
        <span key={id} className={i <= current ? 'wiz-dot on' : 'wiz-dot'} />
      ))}
    </div>
  );
}

export function SetupWizard({ onFinish }: SetupWizardProps) {
  const { refresh, patch } = useConfig();
  // Taken at mount, so every service's key status is asked for whichever answer comes later.
  const keys = useAiKeys();
  const [step, setStep] = useState<SetupStep>('welcome');
  const [aiMode, setAiMode] = useState<'free' | null>(null);
  const [path, setPath] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const folderDone = useRef(false);

  // The folder is made where the proposal says, never asked for; after a success it is not made again.
  const makeFolder = async () => {
    folderDone.current = true;
    setBusy(true);
    setError(null);
    try {
      const proposal = await join(await documentDir(), 'Quorvella');
      await backendApi.setWorkspace(proposal);
      await refresh();
      setPath(proposal);
    } catch (failure) {
      folderDone.current = false;
      setError(failureText(failure));
    } finally {
      setBusy(false);
    }
  };

  const goTo = (next: SetupStep) => {
    setStep(next);
    if (next === 'folder' && !folderDone.current) void makeFolder();
  };

  // Not caught beyond the console: a failed patch leaves the wizard on its step.
  const chooseAi = (choice: NonNullable<Config['aiChoice']>) =>
    void patch({ aiChoice: choice }).then(() => setStep('done'), (failure) => console.error(failure));

  const finish = async () => {
    const version = await getVersion().catch(() => '');
    await backendApi.patchConfig(version ? { setupComplete: true, lastSeenVersion: version } : { setupComplete: true });
    await refresh();
    onFinish();
  };

  const card = (() => {
    switch (step) {
      case 'welcome':
        return (
          <>
            <Illustration kind="welcome">
              <IconSparkles size={30} />
            </Illustration>
            <h1 className="wiz-title">Welcome to Quorvella</h1>
            <p className="wiz-body">
              One page for everything a class throws at you — a calendar, a to-do list, and a document library that
              opens almost any file without leaving the app. Everything lives in a folder on <em>your</em> computer. No
              account, no cloud.
            </p>
            <div className="wiz-feature-row">
              <span>
                <IconCalendar size={16} />
                Calendar &amp; to-dos
              </span>
              <span>
                <IconDocText size={16} />
                Document viewer
              </span>
              <span>
                <IconTerminal size={16} />
                Built-in terminal
              </span>
            </div>
            <button type="button" className="btn primary big" onClick={() => goTo('folder')}>
              Get started
            </button>
          </>
        );
      case 'folder':
        return (
          <>
            <Illustration kind="folder">
              <IconFolder size={30} />
            </Illustration>
            <h1 className="wiz-title">Your folder is ready</h1>
            <p className="wiz-body">Quorvella works out of one folder — we just made it for you here:</p>
            <div className="wiz-path">{busy ? 'creating…' : path || '…'}</div>
            <p className="wiz-hint">
              It holds your calendar, to-do and dashboard data, plus notes for Claude Code if you use it. Drop class
              folders and PDFs in any time. You can move it later from Settings.
            </p>
            {error !== null && <div className="field-error">{error}</div>}
            <div className="wiz-nav">
              <button type="button" className="linkish" onClick={() => goTo('welcome')}>
                Back
              </button>
              <button type="button" className="btn primary" disabled={busy || !path} onClick={() => goTo('terminal')}>
                {busy ? 'Setting up…' : 'Continue'}
              </button>
            </div>
          </>
        );
      case 'terminal':
        return (
          <>
            <Illustration kind="terminal">
              <IconTerminal size={30} />
            </Illustration>
            <h1 className="wiz-title">Your terminal</h1>
            <p className="wiz-body">
              The Terminal tab is a real command line that always opens in your folder. Most people won't need it — but
              if you use{' '}
              <a href={CLAUDE_CODE_PRODUCT_URL} target="_blank" rel="noreferrer">
                Claude Code
              </a>{' '}
              or another CLI, just type <code>claude</code> and it runs right here, pointed at your files. Nothing to
              install in Quorvella.
            </p>
            <p className="wiz-hint">
              Commands you type there run on your computer, like any terminal. You can turn the tab off in Settings.
            </p>
            <div className="wiz-nav">
              <button type="button" className="linkish" onClick={() => goTo('folder')}>
                Back
              </button>
              <button type="button" className="btn primary" onClick={() => goTo('ai')}>
                Next
              </button>
            </div>
          </>
        );
      case 'ai':
        if (aiMode === 'free') {
          return (
            <>
              <ModelList
                keys={keys}
                doneLabel="Continue"
                skipLabel="Set this up later"
                onDone={() => chooseAi('free')}
                onSkip={() => chooseAi('free')}
              />
              <div className="wiz-nav">
                <button type="button" className="linkish" onClick={() => goTo('terminal')}>
                  Back
                </button>
                <button type="button" className="linkish" onClick={() => setAiMode(null)}>
                  ← Change my answer
                </button>
              </div>
            </>
          );
        }
        return (
          <>
            <Illustration kind="ai">
              <IconSparkles size={30} />
            </Illustration>
            <h1 className="wiz-title">How will you use AI?</h1>
            <p className="wiz-body">
              Quorvella works with an AI assistant for your coursework. Pick what you have. You can change this any
              time.
            </p>
            <div className="ai-choice">
              <button type="button" className="ai-choice-card" onClick={() => chooseAi('claude')}>
                <span className="ai-choice-title">I have a Claude subscription</span>
                <span className="ai-choice-text">
                  Full power in the Terminal tab with Claude Code: it can read and edit your files, fill your calendar
                  from a syllabus, and use your browser.
                </span>
              </button>
              <button type="button" className="ai-choice-card" onClick={() => setAiMode('free')}>
                <span className="ai-choice-title">Use free AI models</span>
                <span className="ai-choice-text">
                  No subscription needed. You add free API keys (Gemini, Groq, OpenRouter and more), about 2 minutes
                  each.
                </span>
                <ul className="ai-choice-points">
                  <li>Chat only: it can't edit files or use the browser.</li>
                  <li>It can tell you what's due, help with assignments, and read the class you pick.</li>
                </ul>
              </button>
            </div>
            <div className="wiz-nav">
              <button type="button" className="linkish" onClick={() => goTo('terminal')}>
                Back
              </button>
            </div>
          </>
        );
      case 'done':
        return (
          <>
            <Illustration kind="done">
              <IconSparkles size={30} />
            </Illustration>
            <h1 className="wiz-title">You're set</h1>
            <p className="wiz-body">
              Here's a 60-second tour of how everything fits together. You can replay it any time from the <b>?</b>{' '}
              button up top.
            </p>
            <button
              type="button"
              className="btn primary big"
              onClick={() => void finish().catch((failure) => console.error(failure))}
            >
              Start the tour
            </button>
          </>
        );
    }
  })();

  return (
    <div className="wiz-screen">
      {/* Keyed by the step, so the card's entrance replays at every step. */}
      <div key={step} className={step === 'ai' ? 'wiz-card wide' : 'wiz-card'} data-step={step}>
        {card}
        <Dots step={step} />
      </div>
    </div>
  );
}
