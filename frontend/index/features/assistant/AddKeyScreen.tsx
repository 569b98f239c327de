// The sign-up steps for one AI service and the field its key is pasted into. The typed key lives only in this
// screen's state: it is handed to the back end, which checks and stores it, and is dropped when the screen closes.
import { useEffect, useRef, useState } from 'react';
import { backendApi } from '../../shared/backendApi';
import { openUrl } from '../../shared/desktop';
import { IconExternal } from '../../shared/icons';
import { serviceById, type AiServiceId } from './aiServices';
import { failureText } from '../../shared/failureText';

export type AddKeyScreenProps = { provider: AiServiceId; onSaved: () => void; onCancel: () => void };

export function AddKeyScreen({ provider, onSaved, onCancel }: AddKeyScreenProps) {
  const service = serviceById(provider)!;
  const [key, setKey] = useState('');
  const [checking, setChecking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const field = useRef<HTMLInputElement>(null);

  useEffect(() => field.current?.focus(), []);

  const canSave = key.trim() !== '' && !checking;
  const save = async () => {
    if (!canSave) return;
    setError(null);
    setChecking(true);
    try {
      await backendApi.aiSetKey(provider, key);
    } catch (failure) {
      setError(failureText(failure));
      setChecking(false);
      return;
    }
    onSaved();
  };

  const open = (target: 'signup' | 'keys') => {
    openUrl(target === 'signup' ? service.signupUrl : service.keysUrl).catch(() => {});
  };

  return (
    <div className="mistral-setup">
      <h2>Add your {service.name} key: about 2 minutes</h2>
      <p className="mistral-lead">
        {service.name} is a free AI. You use <b>your own</b> free API key, so it's private to you and costs nothing.
      </p>
      <ol className="mistral-steps">
        {service.steps.map((step, i) => (
          <li key={step.title}>
            <span className="cc-step-n">{i + 1}</span>
            <div>
              <div className="cc-step-title">{step.title}</div>
              <p>{step.body}</p>
              {step.button && (
                <button type="button" className="btn sm" onClick={() => open(step.button!.url)}>
                  <IconExternal size={12} /> {step.button.label}
                </button>
              )}
            </div>
          </li>
        ))}
        <li>
          <span className="cc-step-n">{service.steps.length + 1}</span>
          <div>
            <div className="cc-step-title">Paste it here</div>
            <div className="mistral-keyrow">
              <input
                ref={field}
                className="composer-input"
                type="password"
                name={`${provider}-api-key`}
                autoComplete="off"
                autoCorrect="off"
                autoCapitalize="off"
                spellCheck={false}
                placeholder={service.keyPlaceholder}
                value={key}
                onChange={(e) => setKey(e.target.value)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter') void save();
                }}
              />
              <button type="button" className="btn primary" disabled={!canSave} onClick={() => void save()}>
                {checking ? 'Checking…' : 'Save key'}
              </button>
            </div>
            {error && <div className="mistral-error">{error}</div>}
            <div className="mistral-fine">{service.fineprint}</div>
          </div>
        </li>
      </ol>
      <button type="button" className="linkish" onClick={onCancel}>
        ← Back to my list
      </button>
    </div>
  );
}
