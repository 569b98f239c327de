import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { ConfigProvider } from '../shared/configContext';
import { SkinProvider } from '../shared/skins/SkinProvider';

export function renderApp(): void {
  createRoot(document.getElementById('root')!).render(
    <StrictMode>
      <ConfigProvider>
        <SkinProvider>
          <App />
        </SkinProvider>
      </ConfigProvider>
    </StrictMode>,
  );
}
