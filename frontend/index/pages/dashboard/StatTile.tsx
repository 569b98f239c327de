import type { ComponentType, ReactNode } from 'react';
import type { IconProps } from '../../shared/icons';

type StatTileProps = {
  icon: ComponentType<IconProps>;
  label: string;
  figure: ReactNode;
  children: ReactNode;
};

// One of the Dashboard's four figures: label with icon, the figure, and a line under it.
export function StatTile({ icon: TileIcon, label, figure, children }: StatTileProps) {
  return (
    <section className="stat-tile" aria-label={label}>
      <div className="stat-label">
        <TileIcon size={12} />
        {label}
      </div>
      <div className="stat-figure">{figure}</div>
      <div className="stat-note">{children}</div>
    </section>
  );
}
