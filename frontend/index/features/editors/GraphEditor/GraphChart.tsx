import {
  ArcElement,
  BarController,
  BarElement,
  CategoryScale,
  Chart as ChartJS,
  DoughnutController,
  Filler,
  Legend,
  LineController,
  LineElement,
  LinearScale,
  PieController,
  PointElement,
  ScatterController,
  Title,
  Tooltip,
} from 'chart.js';
import type { Ref } from 'react';
import { Chart } from 'react-chartjs-2';
import type { ChartDescription } from './buildChart';

ChartJS.register(
  CategoryScale,
  LinearScale,
  PointElement,
  LineElement,
  BarElement,
  ArcElement,
  Title,
  Tooltip,
  Legend,
  Filler,
  BarController,
  LineController,
  PieController,
  DoughnutController,
  ScatterController,
);

export type DrawnChartJS = ChartJS;

export function GraphChart({ chart, chartRef }: { chart: ChartDescription; chartRef: Ref<ChartJS | undefined> }) {
  return <Chart ref={chartRef as never} type={chart.type} data={chart.data as never} options={chart.options as never} />;
}
