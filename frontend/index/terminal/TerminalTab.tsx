import { Placeholder } from '../frame/Placeholder';

export function TerminalTab() {
  return <Placeholder name="TerminalTab" />;
}
