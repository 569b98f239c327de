import { Placeholder } from '../shared/Placeholder';

export function DashboardTab() {
  return <Placeholder name="DashboardTab" />;
}
