import './bridge';
import { createRoot } from 'react-dom/client';
import { StrictMode } from 'react';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <div className="splash">Quorvella</div>
  </StrictMode>,
);
