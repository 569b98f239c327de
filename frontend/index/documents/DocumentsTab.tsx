import { Placeholder } from '../shared/Placeholder';

export function DocumentsTab() {
  return <Placeholder name="DocumentsTab" />;
}
