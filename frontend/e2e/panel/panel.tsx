// A test page with the assistant panel alone, under the real settings context and bridge, for the browser
// tests until the Terminal tab holds the panel. Its back action only counts.
import '../../styles/index.css';
import { StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { FreeAiPanel } from '../../index/features/assistant/FreeAiPanel';
import { ConfigProvider } from '../../index/shared/configContext';
import { installBridge } from '../../index/shared/bridge';

function PanelPage() {
  const [backs, setBacks] = useState(0);
  return (
    <div style={{ height: "100vh", display: "flex", flexDirection: "column" }} data-backs={backs}>
      <FreeAiPanel onBack={() => setBacks((n) => n + 1)} />
    </div>
  );
}

installBridge();
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <ConfigProvider>
      <PanelPage />
    </ConfigProvider>
  </StrictMode>,
);
