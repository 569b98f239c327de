import { Placeholder } from '../shared/Placeholder';

export type SettingsPageProps = { onReplayTour: () => void };

export function SettingsPage(_props: SettingsPageProps) {
  return <Placeholder name="SettingsPage" />;
}
