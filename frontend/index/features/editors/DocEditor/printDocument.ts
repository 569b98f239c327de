import { printPage } from '../exporters/exporters';

// The document in a new window of its own, then the platform's print dialog; nothing is written.
export function printDocument(html: string, title: string): void {
  const view = window.open('', '_blank');
  if (!view) return;
  view.document.open();
  view.document.write(printPage(html, title));
  view.document.close();
  view.focus();
  view.print();
}
