// One toast at a time; each new text restarts its 2600 ms timer.
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorText } from '../../features/editors/formats';

const TOAST_MS = 2600;

export function useToast() {
  const [toast, setToast] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const show = useCallback((text: string) => {
    setToast(text);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setToast(null), TOAST_MS);
  }, []);
  const showError = useCallback((error: unknown) => show(errorText(error).replace(/^Error:\s*/, '')), [show]);

  useEffect(() => () => clearTimeout(timer.current), []);
  return { toast, show, showError };
}
