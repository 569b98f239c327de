import '../../styles/index.css';
import { renderApp } from './renderApp';
import { installBridge } from '../shared/bridge';

installBridge();
renderApp();
