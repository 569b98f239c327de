import { eventTypeColor } from '../../shared/data/records';
import { shownText } from '../../shared/data/storedFields';
import type { WeekCell } from './dashboardFigures';

const DOTS_PER_DAY = 3;

// Seven day cells: label, day of the month, a dot per event (three at most) and one for the to-dos due.
export function WeekStrip({ cells }: { cells: WeekCell[] }) {
  return (
    <div className="week-strip">
      {cells.map((cell) => {
        const total = cell.events.length + cell.todosDue;
        return (
          <div key={cell.key} className={cell.isToday ? 'week-cell today' : 'week-cell'} data-date={cell.key}>
            <span className="week-label">{cell.label}</span>
            <span className="week-day">{cell.dayOfMonth}</span>
            <span className="week-dots">
              {cell.events.slice(0, DOTS_PER_DAY).map((event, i) => (
                <span key={i} className="week-dot" title={shownText(event.title)} style={{ background: eventTypeColor(event.type) }} />
              ))}
              {cell.todosDue > 0 && <span className="week-dot todo" title={`${cell.todosDue} task(s) due`} />}
            </span>
            <span className="week-total">{total === 0 ? '—' : `${total} due`}</span>
          </div>
        );
      })}
    </div>
  );
}
