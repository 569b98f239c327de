import { Placeholder } from '../shared/Placeholder';

export function TerminalTab() {
  return <Placeholder name="TerminalTab" />;
}
