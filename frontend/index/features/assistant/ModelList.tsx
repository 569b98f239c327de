// "Your free AI models": the keyed services in the order the chat tries them, and tiles to add the others.
import { useState } from 'react';
import { IconTrash } from '../../shared/icons';
import { AddKeyScreen } from './AddKeyScreen';
import { DEFAULT_AI_ORDER, serviceById, type AiServiceId } from './aiServices';
import type { AiKeys } from './useAiKeys';

export type ModelListProps = {
  keys: AiKeys;
  onDone: () => void;
  doneLabel?: string;
  onSkip?: () => void;
  skipLabel?: string;
};

const logFailure = (work: Promise<unknown>) => work.catch((failure) => console.error(failure));

export function ModelList({ keys, onDone, doneLabel = 'Done', onSkip, skipLabel = 'Skip for now' }: ModelListProps) {
  const [adding, setAdding] = useState<AiServiceId | null>(null);

  if (adding) {
    return (
      <AddKeyScreen
        provider={adding}
        onSaved={() => void logFailure(keys.added(adding)).finally(() => setAdding(null))}
        onCancel={() => setAdding(null)}
      />
    );
  }

  const { order } = keys;
  const missing = DEFAULT_AI_ORDER.filter((id) => !order.includes(id));
  return (
    <div className="mistral-setup">
      <h2>Your free AI models</h2>
      <p className="mistral-lead">
        Add as many free keys as you can, then put them in the order you prefer. Quorvella tries the top one first,
        and if it's busy, rate-limited or errors, it moves down to the next until one answers. More keys means fewer
        "try again later" moments.
      </p>
      <div className="ai-list-title">Your order (top is tried first)</div>
      {order.length === 0 ? (
        <div className="mistral-fine">No keys yet. Add your first one below.</div>
      ) : (
        <ol className="ai-order">
          {order.map((id, i) => {
            const service = serviceById(id);
            const name = service?.name ?? id;
            return (
              <li key={id} className="ai-order-row">
                <span className="ai-order-n">{i + 1}</span>
                <div className="ai-order-main">
                  <b>{name}</b>
                  <div className="ai-tab-sub">{service?.blurb}</div>
                </div>
                <button
                  type="button"
                  className="icon-btn sm"
                  title="Move up"
                  aria-label={`Move ${name} up`}
                  disabled={i === 0}
                  onClick={() => void logFailure(keys.move(id, -1))}
                >
                  ↑
                </button>
                <button
                  type="button"
                  className="icon-btn sm"
                  title="Move down"
                  aria-label={`Move ${name} down`}
                  disabled={i === order.length - 1}
                  onClick={() => void logFailure(keys.move(id, 1))}
                >
                  ↓
                </button>
                <button
                  type="button"
                  className="icon-btn sm"
                  title="Remove this key"
                  aria-label={`Remove ${name} key`}
                  onClick={() => void logFailure(keys.remove(id))}
                >
                  <IconTrash size={12} />
                </button>
              </li>
            );
          })}
        </ol>
      )}
      {missing.length > 0 && (
        <>
          <div className="ai-list-title">{order.length === 0 ? 'Pick one to start' : 'Add another'}</div>
          <div className="ai-add-grid">
            {missing.map((id) => {
              const service = serviceById(id)!;
              return (
                <button key={id} type="button" className="ai-tab" onClick={() => setAdding(id)}>
                  <span className="ai-tab-name">
                    + {service.name}
                    {service.recommended && <span className="ai-tab-badge">Recommended</span>}
                  </span>
                  <span className="ai-tab-sub">{service.blurb}</span>
                </button>
              );
            })}
          </div>
        </>
      )}
      <div className="wiz-nav ai-actions">
        {onSkip ? (
          <button type="button" className="linkish" onClick={onSkip}>
            {skipLabel}
          </button>
        ) : (
          <span />
        )}
        <button type="button" className="btn primary" disabled={order.length === 0} onClick={onDone}>
          {doneLabel}
        </button>
      </div>
    </div>
  );
}
