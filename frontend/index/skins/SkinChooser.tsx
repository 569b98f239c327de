import { Placeholder } from '../frame/Placeholder';

export function SkinChooser() {
  return <Placeholder name="SkinChooser" />;
}
