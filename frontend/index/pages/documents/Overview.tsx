// The statistics of everything below the folder shown, in the Dashboard's figure and chart styles.
import type { ComponentType, ReactNode } from 'react';
import type { FileEntry } from '../../shared/backendApi';
import { IconChartAxes, IconCube, IconFile, IconFolder, type IconProps } from '../../shared/icons';
import { countByExt, fileTypeRows, folderSizeRanking, treeCounts } from './counts';

export type OverviewStats = ReturnType<typeof overviewStats>;

export function overviewStats(entries: readonly FileEntry[], folders: readonly FileEntry[]) {
  const totals = treeCounts(entries);
  return { totals, ranking: folderSizeRanking(folders), types: fileTypeRows(countByExt(entries)) };
}

function StatTile(props: { icon: ComponentType<IconProps>; label: string; value: ReactNode; sub: string }) {
  const TileIcon = props.icon;
  return (
    <div className="stat-tile">
      <div className="stat-label">
        <TileIcon size={13} /> {props.label}
      </div>
      <div className="stat-figure">{props.value}</div>
      <div className="stat-note">{props.sub}</div>
    </div>
  );
}

type Bar = { key: string; label: string; color: string; count: number };

function BarCard({ icon: CardIcon, title, bars }: { icon: ComponentType<IconProps>; title: string; bars: Bar[] }) {
  const largest = Math.max(1, ...bars.map((bar) => bar.count));
  return (
    <div className="card card-span2">
      <div className="card-header">
        <CardIcon size={13} /> {title}
      </div>
      <div className="card-body">
        <div className="bar-chart">
          {bars.map((bar) => (
            <div className="bar-row" key={bar.key}>
              <span className="bar-row-label" title={bar.label}>
                {bar.label}
              </span>
              <span className="bar-row-track">
                <span
                  className="bar-row-fill"
                  style={{ width: `${(bar.count / largest) * 100}%`, backgroundColor: bar.color }}
                />
              </span>
              <span className="bar-row-value">{bar.count}</span>
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}

export function Overview({ stats }: { stats: OverviewStats }) {
  const { totals, ranking, types } = stats;
  const largest = ranking[0];
  return (
    <div className="dash-grid doc-overview">
      <StatTile icon={IconFolder} label="Folders" value={totals.folders} sub="nested in this view" />
      <StatTile icon={IconFile} label="Files" value={totals.files} sub="across all subfolders" />
      <StatTile icon={IconCube} label="Total items" value={totals.folders + totals.files} sub="folders + files" />
      <StatTile
        icon={IconChartAxes}
        label="Largest folder"
        value={<span className="doc-largest-name">{largest ? largest.folder.name : '—'}</span>}
        sub={largest ? `${largest.items} items` : 'no subfolders'}
      />
      {ranking.length > 0 && (
        <BarCard
          icon={IconChartAxes}
          title="Items by folder"
          bars={ranking.map(({ folder, items }) => ({
            key: folder.rel_path,
            label: folder.name,
            color: 'var(--series-blue)',
            count: items,
          }))}
        />
      )}
      {totals.files > 0 && <BarCard icon={IconFile} title="File types" bars={types} />}
    </div>
  );
}
