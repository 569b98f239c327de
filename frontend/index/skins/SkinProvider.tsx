import type { ReactNode } from 'react';

// Until skins exist the page keeps the style sheet's own palette (the "press" skin).
export function SkinProvider({ children }: { children: ReactNode }) {
  return <>{children}</>;
}
