import { useEffect, useState } from 'react';

const isActive = () => document.visibilityState === 'visible' && document.hasFocus();

// Whether the window is shown and has the focus; follows focus, blur and visibility changes.
export function useWindowActive(): boolean {
  const [active, setActive] = useState(isActive);
  useEffect(() => {
    const focus = () => setActive(document.visibilityState === 'visible');
    const blur = () => setActive(false);
    const visibility = () => setActive(isActive());
    window.addEventListener('focus', focus);
    window.addEventListener('blur', blur);
    document.addEventListener('visibilitychange', visibility);
    return () => {
      window.removeEventListener('focus', focus);
      window.removeEventListener('blur', blur);
      document.removeEventListener('visibilitychange', visibility);
    };
  }, []);
  return active;
}
