// Stands in for the release notes, which show nothing while there is nothing new.
export function WhatsNewModal() {
  return null;
}
