import { Placeholder } from '../frame/Placeholder';

export function DocumentsTab() {
  return <Placeholder name="DocumentsTab" />;
}
