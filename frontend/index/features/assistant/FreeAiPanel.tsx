// "Free AI": the service list until a key exists, then the scope picker, then the chat.
import { useEffect, useState } from 'react';
import type { FileEntry } from '../../shared/backendApi';
import { IconSparkles } from '../../shared/icons';
import { watchWorkspaceTree } from '../../shared/workspaceTree';
import { AiChat } from './AiChat';
import type { ChatScope } from './chatScope';
import { ModelList } from './ModelList';
import { ScopePicker } from './ScopePicker';
import { useAiKeys } from './useAiKeys';

export type FreeAiPanelProps = { onBack: () => void };

// The workspace tree, loaded on mount and again on every change; a failed load gives an empty tree.
function useWorkspaceTree(): FileEntry[] {
  const [tree, setTree] = useState<FileEntry[]>([]);
  useEffect(() => watchWorkspaceTree(setTree, () => setTree([])), []);
  return tree;
}

export function FreeAiPanel({ onBack }: FreeAiPanelProps) {
  const keys = useAiKeys();
  const [managing, setManaging] = useState(false);
  const [scope, setScope] = useState<ChatScope | null>(null);
  const tree = useWorkspaceTree();

  let body = null;
  if (keys.loading) {
    body = null;
  } else if (keys.order.length === 0 || managing) {
    body = (
      <div className="mistral-scroll">
        <ModelList keys={keys} doneLabel={managing ? 'Done' : 'Continue'} onDone={() => setManaging(false)} />
        {keys.order.length === 0 && (
          <button type="button" className="linkish" onClick={onBack}>
            ← Back to terminal
          </button>
        )}
      </div>
    );
  } else if (!scope) {
    body = (
      <ScopePicker
        order={keys.order}
        classes={tree.filter((entry) => entry.is_dir)}
        onPick={setScope}
        onManage={() => setManaging(true)}
      />
    );
  } else {
    body = <AiChat order={keys.order} scope={scope} tree={tree} onChangeScope={() => setScope(null)} />;
  }

  return (
    <div className="panel agents-panel">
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
      {body}
    </div>
  );
}
