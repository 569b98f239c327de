import { Placeholder } from '../shared/Placeholder';

export function StudyTab() {
  return <Placeholder name="StudyTab" />;
}
