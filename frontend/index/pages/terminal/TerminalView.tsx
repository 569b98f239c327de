import { Composer } from './Composer';
import { ShellTabStrip } from './ShellTabStrip';
import type { ShellTabs } from './shellTabs';
import type { ShellHandle } from './startTerminalSession';
import { TerminalHeader } from './TerminalHeader';
import { TerminalSession } from './TerminalSession';

export type TerminalViewProps = {
  tabs: ShellTabs;
  // False until the page is first shown: the view stands, its shells wait.
  started: boolean;
  live: boolean;
  composerText: string;
  setComposerText: (text: string) => void;
  send: (text: string) => void;
  register: (key: number, handle: ShellHandle | null) => void;
  onActivity: (key: number) => void;
  onSelect: (key: number) => void;
  onClose: (key: number) => void;
  onAdd: () => void;
  onSwitch: () => void;
  onHelp: () => void;
};

// The shells: mounted only while this view is shown, so leaving it closes every one of them.
export function TerminalView(props: TerminalViewProps) {
  const { tabs, send } = props;
  return (
    <div className="panel agents-panel">
      <TerminalHeader
        live={props.live}
        onSwitch={props.onSwitch}
        onHelp={props.onHelp}
        onTryClaude={() => send('claude')}
      />
      <ShellTabStrip tabs={tabs} onSelect={props.onSelect} onClose={props.onClose} onAdd={props.onAdd} />
      <div className="term-stack">
        {props.started && tabs.keys.map((key) => (
          <TerminalSession
            key={key}
            sessionKey={key}
            active={key === tabs.active}
            register={props.register}
            onExit={props.onClose}
            onActivity={props.onActivity}
          />
        ))}
      </div>
      <Composer value={props.composerText} onChange={props.setComposerText} onSend={send} />
    </div>
  );
}
