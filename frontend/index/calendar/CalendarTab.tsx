import { Placeholder } from '../shared/Placeholder';

export function CalendarTab() {
  return <Placeholder name="CalendarTab" />;
}
