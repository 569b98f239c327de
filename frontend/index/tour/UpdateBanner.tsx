// Stands in for the update banner, which shows nothing while no update is offered.
export function UpdateBanner() {
  return null;
}
