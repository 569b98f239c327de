import { lazy, Suspense, useCallback, useEffect, useRef, useState } from 'react';
import { useConfig } from '../../shared/configContext';
import { FaultBoundary } from '../../shared/FaultBoundary';
import { createActivityLight, type ActivityLight } from './activityLight';
import { ClaudeCodeHelp } from '../../features/claudeCode/ClaudeCodeHelp';
import { addShell, closeShell, INITIAL_SHELL_TABS } from './shellTabs';
import type { ShellHandle } from './startTerminalSession';
import { SwitchToFreeAiDialog } from './SwitchToFreeAiDialog';
import { FirstVisitWarning, TerminalOffNotice } from './TerminalNotices';
import { TerminalView } from './TerminalView';

type Mode = 'terminal' | 'free';

const FreeAiPanel = lazy(() => import('../../features/assistant/FreeAiPanel').then((m) => ({ default: m.FreeAiPanel })));

export type TerminalTabProps = {
  // The page is the one on screen. The shells and the assistant start when it is first shown.
  shown: boolean;
  // The free-AI panel was put in place by the switch dialog.
  onFreeAiOpened?: () => void;
};

export function TerminalTab({ shown, onFreeAiOpened }: TerminalTabProps) {
  const { config, patch } = useConfig();
  const [everShown, setEverShown] = useState(shown);
  if (shown && !everShown) setEverShown(true);
  const [freeAtMount] = useState(() => config?.aiChoice === 'free');
  const [mode, setMode] = useState<Mode>(freeAtMount ? 'free' : 'terminal');
  const [freePanelMounted, setFreePanelMounted] = useState(freeAtMount);
  const [noticeSeen, setNoticeSeen] = useState(config?.terminalNoticeSeen ?? true);
  const [helpOpen, setHelpOpen] = useState(false);
  const [switchOpen, setSwitchOpen] = useState(false);
  const [composerText, setComposerText] = useState('');
  const [tabs, setTabs] = useState(INITIAL_SHELL_TABS);
  const [live, setLive] = useState(false);
  const handles = useRef(new Map<number, ShellHandle>());
  const enabled = config?.terminalEnabled ?? true;

  const activeKey = useRef(tabs.active);
  useEffect(() => {
    activeKey.current = tabs.active;
  }, [tabs.active]);

  const statusLight = useRef<ActivityLight | null>(null);
  useEffect(() => {
    const light = createActivityLight(setLive);
    statusLight.current = light;
    return () => light.clear();
  }, []);

  const register = useCallback((key: number, handle: ShellHandle | null) => {
    if (handle) handles.current.set(key, handle);
    else handles.current.delete(key);
  }, []);
  // Output in a hidden shell lights nothing in the header.
  const onActivity = useCallback((key: number) => {
    if (key === activeKey.current) statusLight.current?.pulse();
  }, []);
  const close = useCallback((key: number) => setTabs((current) => closeShell(current, key)), []);

  const send = (text: string) => {
    const handle = handles.current.get(tabs.active);
    if (!handle) return;
    handle.write(`${text}\r`);
    handle.focus();
  };

  const terminalMode = () => {
    if (!enabled) return <TerminalOffNotice />;
    if (!noticeSeen)
      return (
        <FirstVisitWarning
          onAccept={async () => {
            await patch({ terminalNoticeSeen: true });
            setNoticeSeen(true);
          }}
          onHelp={() => setHelpOpen(true)}
        />
      );
    return (
      <TerminalView
        tabs={tabs}
        started={everShown}
        live={live}
        composerText={composerText}
        setComposerText={setComposerText}
        send={send}
        register={register}
        onActivity={onActivity}
        onSelect={(key) => setTabs((current) => ({ ...current, active: key }))}
        onClose={close}
        onAdd={() => setTabs(addShell)}
        onSwitch={() => setSwitchOpen(true)}
        onHelp={() => setHelpOpen(true)}
      />
    );
  };

  return (
    <div className="terminal-tab">
      <div className="terminal-mode" hidden={mode !== 'terminal'}>
        {terminalMode()}
      </div>
      {freePanelMounted && everShown && (
        <div className="terminal-mode" hidden={mode !== 'free'}>
          <FaultBoundary what="The assistant">
            <Suspense fallback={null}>
              <FreeAiPanel onBack={() => setMode('terminal')} />
            </Suspense>
          </FaultBoundary>
        </div>
      )}
      {switchOpen && (
        <SwitchToFreeAiDialog
          onStay={() => setSwitchOpen(false)}
          onSwitch={() => {
            setSwitchOpen(false);
            setFreePanelMounted(true);
            setMode('free');
            onFreeAiOpened?.();
          }}
        />
      )}
      {helpOpen && <ClaudeCodeHelp onRun={send} onClose={() => setHelpOpen(false)} />}
    </div>
  );
}
