// The address of a page shown in the viewer's frame. Each folder is its own segment (the leading "/" encoded), so
// the page's relative addresses resolve beside it; both shells decode the whole path either way.
import { convertFileSrc } from '../../../shared/bridge';

export function frameSrc(absolutePath: string): string {
  const segments = absolutePath.replace(/^\/+/, '').split('/').map(encodeURIComponent);
  return `${convertFileSrc('')}%2F${segments.join('/')}`;
}
