import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { backendApi } from './backendApi';
import type { Config } from './config';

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
    setConfig(await backendApi.getConfig());
  }, []);

  const patch = useCallback(async (changes: Partial<Config>) => {
    setConfig(await backendApi.patchConfig(changes));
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
