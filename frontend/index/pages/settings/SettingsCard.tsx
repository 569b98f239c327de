import type { ReactNode } from 'react';

export type SettingsCardProps = {
  card: string;
  icon: ReactNode;
  title: string;
  className?: string;
  children: ReactNode;
};

// One card of the Settings page: its heading with an icon, then its rows.
export function SettingsCard({ card, icon, title, className, children }: SettingsCardProps) {
  return (
    <article className={className ? `set-card ${className}` : 'set-card'} data-card={card}>
      <h2 className="set-card-head">
        {icon}
        <span>{title}</span>
      </h2>
      {children}
    </article>
  );
}
