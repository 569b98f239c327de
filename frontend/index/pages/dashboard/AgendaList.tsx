import { eventTypeColor } from '../../shared/data/records';
import { distanceLabel, type AgendaItem } from './dashboardFigures';

const TODO_DOT = 'var(--text-faint)';

// The "Coming up" rows: a diamond in the event's colour (faint for a to-do), title, course, distance.
export function AgendaList({ items, today }: { items: AgendaItem[]; today: Date }) {
  if (items.length === 0) return <p className="chart-empty">Nothing coming up.</p>;
  return (
    <ul className="agenda-list">
      {items.map((item, i) => (
        <li key={i} className="agenda-row" data-kind={item.kind}>
          <span className="agenda-dot" style={{ background: item.kind === 'event' ? eventTypeColor(item.type) : TODO_DOT }} />
          <span className="agenda-title">{item.title}</span>
          {item.course !== '' && <span className="tag">{item.course}</span>}
          <span className="agenda-when">{distanceLabel(item.date, today)}</span>
        </li>
      ))}
    </ul>
  );
}
