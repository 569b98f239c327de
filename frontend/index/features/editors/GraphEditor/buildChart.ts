// The chart description drawn from a graph: type, data and options for Chart.js.
import type { ChartData, ChartOptions } from 'chart.js';
import { CHART_PALETTE, type ChartType, type GraphFile } from '../formats';
import type { Sampled } from './sampled';

export const CHART_TYPES: ChartType[] = ['bar', 'line', 'area', 'pie', 'doughnut', 'scatter'];

export type DrawnType = 'bar' | 'line' | 'pie' | 'doughnut' | 'scatter';
export type ChartDescription = {
  type: DrawnType;
  data: ChartData<DrawnType, unknown[], string>;
  options: ChartOptions<DrawnType>;
};

const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i;

// The number a cell's text denotes (decimal, "." as the point, an exponent allowed); anything else is 0.
export function cellValue(cell: string | undefined): number {
  const text = (cell ?? '').trim();
  return NUMBER.test(text) ? Number(text) : 0;
}

export function seriesColors(graph: GraphFile): string[] {
  return graph.style.colors.length > 0 ? graph.style.colors : CHART_PALETTE;
}

const colorAt = (colors: string[], i: number) => colors[i % colors.length];

function titled(text: string) {
  return text === '' ? undefined : { display: true, text };
}

function plugins(graph: GraphFile) {
  return {
    legend: { display: graph.style.legend },
    title: { display: graph.style.title !== '', text: graph.style.title },
  };
}

export function sampleCount(samples: number): number {
  return Math.max(20, Math.min(2000, Number.isFinite(samples) ? Math.round(samples) : 400));
}

function equationChart(graph: GraphFile, sampled: (Sampled | undefined)[]): ChartDescription {
  const { xmin, xmax, ymin, ymax } = graph.math.window;
  const colors = seriesColors(graph);
  return {
    type: 'line',
    data: {
      datasets: graph.math.exprs.map((expr, i) => ({
        label: expr.text,
        data: sampled[i]?.points ?? [],
        borderColor: expr.color === '' ? colorAt(colors, i) : expr.color,
        backgroundColor: 'transparent',
        pointRadius: 0,
        borderWidth: 2,
        spanGaps: false,
        parsing: false,
        normalized: true,
      })),
    },
    options: {
      responsive: true,
      maintainAspectRatio: false,
      animation: false,
      plugins: plugins(graph),
      scales: {
        x: { type: 'linear', min: xmin, max: xmax, title: titled(graph.style.xLabel) },
        y: { type: 'linear', min: ymin, max: ymax, title: titled(graph.style.yLabel) },
      },
    },
  } as ChartDescription;
}

function dataChart(graph: GraphFile): ChartDescription {
  const chosen = CHART_TYPES.includes(graph.data.type) ? graph.data.type : 'bar';
  const rows = graph.data.rows;
  const header = rows[0] ?? [''];
  const body = rows.slice(1);
  const labels = body.map((row) => row[0] ?? '');
  const colors = seriesColors(graph);
  const options = { responsive: true, maintainAspectRatio: true, animation: false, plugins: plugins(graph) } as const;

  if (chosen === 'pie' || chosen === 'doughnut') {
    return {
      type: chosen,
      data: {
        labels,
        datasets: [
          {
            label: header[1] ?? 'Series 1',
            data: body.map((row) => cellValue(row[1])),
            backgroundColor: body.map((_, j) => colorAt(colors, j)),
          },
        ],
      },
      options,
    } as ChartDescription;
  }

  const scatter = chosen === 'scatter';
  const area = chosen === 'area';
  const series = Math.max(1, header.length - 1);
  const datasets = Array.from({ length: series }, (_, i) => {
    const color = colorAt(colors, i);
    return {
      label: header[i + 1] ?? `Series ${i + 1}`,
      data: body.map((row) =>
        scatter ? { x: cellValue(row[0]), y: cellValue(row[i + 1]) } : cellValue(row[i + 1]),
      ),
      borderColor: color,
      backgroundColor: area ? `${color}55` : color,
      fill: area,
      pointRadius: scatter ? 4 : 3,
      showLine: !scatter,
    };
  });
  return {
    type: scatter ? 'scatter' : area ? 'line' : chosen,
    data: scatter ? { datasets } : { labels, datasets },
    options: {
      ...options,
      scales: {
        x: { type: scatter ? 'linear' : 'category', title: titled(graph.style.xLabel) },
        y: { title: titled(graph.style.yLabel) },
      },
    },
  } as ChartDescription;
}

// `sampled`: what each equation draws, in the order of the graph's expressions (none while unknown).
export function buildChart(graph: GraphFile, sampled: (Sampled | undefined)[] = []): ChartDescription {
  return graph.mode === 'math' ? equationChart(graph, sampled) : dataChart(graph);
}
