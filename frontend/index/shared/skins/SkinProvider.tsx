import { createContext, useContext, useLayoutEffect, useMemo, type ReactNode } from 'react';
import { useConfig } from '../configContext';
import { findSkin, PRESS, type Skin } from './skins';

export type SkinContextValue = { skin: Skin; savedSkinId: string };

const SkinContext = createContext<SkinContextValue>({ skin: PRESS, savedSkinId: PRESS.id });

function applyCssVars(vars: Record<string, string>): void {
  const style = document.documentElement.style;
  for (const [name, value] of Object.entries(vars)) style.setProperty(name, value);
}

function clearCssVars(vars: Record<string, string>): void {
  const style = document.documentElement.style;
  for (const name of Object.keys(vars)) style.removeProperty(name);
}

// Press is the style sheet's own palette, so it is never applied: choosing it removes the inline values.
export function SkinProvider({ children }: { children: ReactNode }) {
  const { config } = useConfig();
  const savedSkinId = config?.arcadeSkin ?? PRESS.id;
  const skin = findSkin(savedSkinId);

  useLayoutEffect(() => {
    if (skin === PRESS) {
      clearCssVars(skin.vars);
      return undefined;
    }
    applyCssVars(skin.vars);
    return () => clearCssVars(skin.vars);
  }, [skin]);

  const value = useMemo(() => ({ skin, savedSkinId }), [skin, savedSkinId]);
  return <SkinContext.Provider value={value}>{children}</SkinContext.Provider>;
}

export function useSkin(): SkinContextValue {
  return useContext(SkinContext);
}
