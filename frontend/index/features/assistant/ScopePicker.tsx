// "What should the AI work with?": everything, one class folder, or no class at all.
import type { FileEntry } from '../../shared/backendApi';
import { IconFolder, IconMortarboard, IconSparkles } from '../../shared/icons';
import { serviceName } from './aiServices';
import type { ChatScope } from './chatScope';

export type ScopePickerProps = {
  order: string[];
  classes: FileEntry[];
  onPick: (scope: ChatScope) => void;
  onManage: () => void;
};

export function ScopePicker({ order, classes, onPick, onManage }: ScopePickerProps) {
  const n = classes.length;
  return (
    <div className="mistral-scroll">
      <div className="mistral-landing">
        <div className="ai-using">
          <span>
            Trying in order: <b>{order.map(serviceName).join(' → ')}</b>
          </span>
          <button type="button" className="chip" onClick={onManage}>
            Manage models
          </button>
        </div>
        <h2>What should the AI work with?</h2>
        <p className="mistral-lead">
          Pick a class and it can read that class's files, calendar and to-dos. Or give it everything.
        </p>
        <div className="mistral-grid">
          <button type="button" className="mistral-card feature" onClick={() => onPick({ kind: 'all' })}>
            <IconMortarboard size={20} />
            <span className="mistral-card-title">Everything</span>
            <span className="mistral-card-sub">{`All ${n} ${n === 1 ? 'class' : 'classes'} + your schedule`}</span>
          </button>
          {classes.map((cls) => (
            <button
              key={cls.rel_path}
              type="button"
              className="mistral-card"
              onClick={() => onPick({ kind: 'class', cls })}
            >
              <IconFolder size={20} />
              <span className="mistral-card-title">{cls.name}</span>
              <span className="mistral-card-sub">Just this class</span>
            </button>
          ))}
          <button type="button" className="mistral-card" onClick={() => onPick({ kind: 'none' })}>
            <IconSparkles size={20} />
            <span className="mistral-card-title">Regular chat</span>
            <span className="mistral-card-sub">No class context</span>
          </button>
        </div>
        {n === 0 && (
          <p className="mistral-fine">No class folders yet. Add one in the Documents tab and it'll show up here.</p>
        )}
      </div>
    </div>
  );
}
