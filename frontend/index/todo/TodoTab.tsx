import { Placeholder } from '../shared/Placeholder';

export function TodoTab() {
  return <Placeholder name="TodoTab" />;
}
