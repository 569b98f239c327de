import { unsavedNotice, type ListName } from './dataLists';

// Shown under a view's header while its changes to a list file are refused.
export function DataNotice({ name }: { name: ListName }) {
  return (
    <p className="data-notice" role="status">
      {unsavedNotice(name)}
    </p>
  );
}
