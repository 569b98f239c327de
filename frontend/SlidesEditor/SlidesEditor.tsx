import '../styles/editors.css';
import type { EditorProps } from '../index/editors/editorProps';
import { EditorStandIn } from '../index/editors/EditorStandIn';

export function SlidesEditor(props: EditorProps) {
  return <EditorStandIn {...props} />;
}
