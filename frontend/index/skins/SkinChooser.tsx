import { Placeholder } from '../shared/Placeholder';

export function SkinChooser() {
  return <Placeholder name="SkinChooser" />;
}
