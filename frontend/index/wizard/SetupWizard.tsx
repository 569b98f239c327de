import { Placeholder } from '../shared/Placeholder';

export type SetupWizardProps = { onFinish: () => void };

export function SetupWizard(_props: SetupWizardProps) {
  return <Placeholder name="SetupWizard" />;
}
