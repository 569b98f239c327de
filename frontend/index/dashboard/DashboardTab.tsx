import { Placeholder } from '../frame/Placeholder';

export function DashboardTab() {
  return <Placeholder name="DashboardTab" />;
}
