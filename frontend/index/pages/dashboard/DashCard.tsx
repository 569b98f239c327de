import type { ComponentType, ReactNode } from 'react';
import type { IconProps } from '../../shared/icons';

type DashCardProps = {
  icon: ComponentType<IconProps>;
  title: string;
  wide?: boolean;
  actions?: ReactNode;
  children: ReactNode;
};

// A Dashboard card: a dark header band with icon, title and optional buttons, then the body.
export function DashCard({ icon: CardIcon, title, wide, actions, children }: DashCardProps) {
  return (
    <section className={wide ? 'card card-span4' : 'card'} aria-label={title}>
      <header className="card-header">
        <CardIcon size={13} />
        <span className="card-title">{title}</span>
        {actions && <span className="card-actions">{actions}</span>}
      </header>
      <div className="card-body">{children}</div>
    </section>
  );
}
