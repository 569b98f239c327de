import { Component, type ReactNode } from 'react';
import { failureText } from './failureText';

type Props = {
  what: string;
  children: ReactNode;
  // Draws the fault instead of the standard panel.
  fallback?: (fault: string) => ReactNode;
};

// A fault while drawing one page or feature shows what failed there, with Try again, and leaves the rest
// of the app running.
export class FaultBoundary extends Component<Props, { fault: string | null }> {
  state = { fault: null as string | null };

  static getDerivedStateFromError(error: unknown) {
    return { fault: failureText(error) || 'unknown error' };
  }

  componentDidCatch(error: unknown) {
    console.error(error);
  }

  render() {
    if (this.state.fault === null) return this.props.children;
    if (this.props.fallback) return this.props.fallback(this.state.fault);
    return (
      <div className="fault-panel" role="alert">
        <p>
          {this.props.what} failed: {this.state.fault}
        </p>
        <button type="button" className="btn sm" onClick={() => this.setState({ fault: null })}>
          Try again
        </button>
      </div>
    );
  }
}
