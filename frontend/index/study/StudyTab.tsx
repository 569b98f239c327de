import { Placeholder } from '../frame/Placeholder';

export function StudyTab() {
  return <Placeholder name="StudyTab" />;
}
