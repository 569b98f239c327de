import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { backendApi } from './shared/backendApi';

// The settings record as the back end answers it, keys in record order.
export type Config = {
  schemaVersion: number;
  workspaceDir: string | null;
  setupComplete: boolean;
  tutorialComplete: boolean;
  tutorialChaptersSeen: string[];
  folderIcons: Record<string, unknown>;
  theme: string;
  terminalEnabled: boolean;
  terminalNoticeSeen: boolean;
  arcadeGame: string;
  arcadeSkin: string;
  lastSeenVersion: string | null;
  aiChoice: string | null;
  aiOrder: string[];
};

export type ConfigContextValue = {
  config: Config | null;
  refresh: () => Promise<void>;
  patch: (changes: Partial<Config>) => Promise<void>;
};

const ConfigContext = createContext<ConfigContextValue>({
  config: null,
  refresh: async () => {},
  patch: async () => {},
});

export function ConfigProvider({ children }: { children: ReactNode }) {
  const [config, setConfig] = useState<Config | null>(null);

  const refresh = useCallback(async () => {
    setConfig((await backendApi.getConfig()) as Config);
  }, []);

  const patch = useCallback(async (changes: Partial<Config>) => {
    setConfig((await backendApi.patchConfig(changes)) as Config);
  }, []);

  useEffect(() => {
    // A failed first read leaves config null, so the splash stays; nothing retries.
    refresh().catch((error) => console.error(error));
  }, [refresh]);

  const value = useMemo(() => ({ config, refresh, patch }), [config, refresh, patch]);
  return <ConfigContext.Provider value={value}>{children}</ConfigContext.Provider>;
}

export function useConfig(): ConfigContextValue {
  return useContext(ConfigContext);
}
