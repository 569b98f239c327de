import './shared/bridge';
import '../styles/index.css';
import { renderApp } from './renderApp';

renderApp();
