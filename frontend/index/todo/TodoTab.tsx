import { Placeholder } from '../frame/Placeholder';

export function TodoTab() {
  return <Placeholder name="TodoTab" />;
}
