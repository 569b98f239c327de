export const FONT_CHOICES = [
  '',
  'Georgia, serif',
  'Archivo, system-ui, sans-serif',
  "'Space Mono', monospace",
  "'Bodoni Moda', serif",
];
export const SIZE_CHOICES = ['', '12px', '14px', '16px', '18px', '24px', '32px'];
export const TEXT_SWATCHES = ['#131210', '#bc2016', '#2f5fc4', '#148a72', '#cf9200', '#5340a6'];
export const HIGHLIGHT_SWATCHES = ['#ffe58a', '#b7f0d8', '#ffc9c9', '#c9def7'];

// A font is shown by its first family, without quotes.
export function fontLabel(value: string): string {
  return value ? value.split(',')[0].replace(/['"]/g, '').trim() : 'Default font';
}
