import { replaceExt } from '../../../shared/pathParts';
import { backendApi } from '../../../shared/backendApi';

// What the export needs of a drawn chart (a Chart.js chart has it).
export type DrawnChart = { toBase64Image: (type?: string, quality?: number) => string };

// The chart's image at its canvas's pixel size, written next to the graph file; null when no chart is drawn.
export async function exportPng(chart: DrawnChart | null, relPath: string): Promise<string | null> {
  if (!chart) return null;
  const url = chart.toBase64Image('image/png', 1);
  const target = replaceExt(relPath, 'png');
  await backendApi.writeFileBase64(target, url.slice(url.indexOf(',') + 1));
  return target;
}
