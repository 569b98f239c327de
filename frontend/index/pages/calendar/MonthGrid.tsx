import { eventTypeColor } from '../../shared/data/records';
import { shownText, type StoredRecord } from '../../shared/data/storedFields';
import { eventsByDay, monthCells, WEEKDAY_HEADS } from './monthGrid';

type MonthGridProps = {
  cursor: Date;
  events: StoredRecord[];
  todayKey: string;
  onPickDay: (key: string) => void;
  onOpenEvent: (event: StoredRecord) => void;
};

// The month on show: weekday heads, then a cell per day with a chip per event of that day.
export function MonthGrid({ cursor, events, todayKey, onPickDay, onOpenEvent }: MonthGridProps) {
  const byDay = eventsByDay(events);
  return (
    <div className="cal-grid">
      {WEEKDAY_HEADS.map((head) => (
        <div key={head} className="cal-weekday">
          {head}
        </div>
      ))}
      {monthCells(cursor.getFullYear(), cursor.getMonth()).map((cell, i) =>
        cell === null ? (
          <div key={i} className="cal-cell empty" />
        ) : (
          <div
            key={i}
            className={cell.key === todayKey ? 'cal-cell today' : 'cal-cell'}
            data-date={cell.key}
            title="Add an event on this day"
            onClick={() => onPickDay(cell.key)}
          >
            <span className="cal-daynum">{cell.day}</span>
            <span className="cal-add">+</span>
            {(byDay.get(cell.key) ?? []).map((event, j) => (
              <button
                key={j}
                type="button"
                className="cal-event"
                title={shownText(event.notes)}
                style={{ borderLeftColor: eventTypeColor(event.type) }}
                onClick={(e) => {
                  e.stopPropagation();
                  onOpenEvent(event);
                }}
              >
                {shownText(event.title)}
              </button>
            ))}
          </div>
        ),
      )}
    </div>
  );
}
