import { Component, type ReactNode } from 'react';
import { IconChevronRight } from '../../shared/icons';
import { failureText } from '../../shared/failureText';

type Props = { onBack: () => void; children: ReactNode };

// A fault while loading or drawing an editor shows its text and Back instead of an empty panel.
export class EditorErrorBoundary extends Component<Props, { fault: string | null }> {
  state = { fault: null as string | null };

  static getDerivedStateFromError(error: unknown) {
    return { fault: failureText(error) || 'unknown error' };
  }

  componentDidCatch(error: unknown) {
    console.error(error);
  }

  render() {
    if (this.state.fault === null) return this.props.children;
    return (
      <div className="editor-fault" role="alert">
        <button type="button" className="viewer-back" aria-label="Back" onClick={this.props.onBack}>
          <IconChevronRight size={15} style={{ transform: 'rotate(180deg)' }} />
        </button>
        <p>The editor failed: {this.state.fault}</p>
      </div>
    );
  }
}
