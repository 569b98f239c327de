import { useCallback, useEffect, useState } from 'react';

// One toast at a time, shown for `durationMs`; a newer one replaces it and restarts the count.
export function useToast(durationMs: number): {
  message: string | null;
  show: (message: string) => void;
  dismiss: () => void;
} {
  const [toast, setToast] = useState<{ message: string } | null>(null);
  useEffect(() => {
    if (!toast) return;
    const timer = setTimeout(() => setToast(null), durationMs);
    return () => clearTimeout(timer);
  }, [toast, durationMs]);
  const show = useCallback((message: string) => setToast({ message }), []);
  const dismiss = useCallback(() => setToast(null), []);
  return { message: toast?.message ?? null, show, dismiss };
}
