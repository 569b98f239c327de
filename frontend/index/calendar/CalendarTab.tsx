import { Placeholder } from '../frame/Placeholder';

export function CalendarTab() {
  return <Placeholder name="CalendarTab" />;
}
