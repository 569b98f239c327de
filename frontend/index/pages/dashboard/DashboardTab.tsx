import { useMemo, useState } from 'react';
import { localMidnight, toDateKey } from '../../shared/data/dates';
import { eventTypeColor } from '../../shared/data/records';
import { isStoredRecord } from '../../shared/data/storedFields';
import { useDataList } from '../../shared/data/useDataList';
import { IconCalendar, IconChecklist, IconGauge, IconHouse, IconLineChart } from '../../shared/icons';
import { AgendaList } from './AgendaList';
import { BarRows } from './BarRows';
import { DashCard } from './DashCard';
import {
  agenda,
  completion,
  courseRows,
  dueThisWeek,
  isOpen,
  monthEvents,
  remainingNote,
  typeCounts,
  typeRows,
  weekCells,
} from './dashboardFigures';
import { QuickLinksCard } from './QuickLinksCard';
import { StatTile } from './StatTile';
import { WeekStrip } from './WeekStrip';

const courseColor = () => 'var(--series-blue)';

// The first tab: four figures and the cards over calendar.json and todos.json, which it only reads.
export function DashboardTab() {
  const calendar = useDataList('calendar');
  const todoList = useDataList('todos');
  // Counted from the day the view was mounted, also after midnight.
  const [today] = useState(() => localMidnight(new Date()));
  const todayKey = toDateKey(today);

  const events = useMemo(() => calendar.items.filter(isStoredRecord), [calendar.items]);
  const todos = useMemo(() => todoList.items.filter(isStoredRecord), [todoList.items]);
  const upcoming = useMemo(() => agenda(events, todos, todayKey), [events, todos, todayKey]);
  const week = useMemo(() => weekCells(events, todos, today), [events, todos, today]);
  const workload = useMemo(() => courseRows(todos.filter(isOpen)), [todos]);

  const openCount = todos.filter(isOpen).length;
  const percent = completion(todos);
  const month = monthEvents(events, todayKey);
  const monthCourses = courseRows(month);

  return (
    <div className="panel dashboard">
      <header className="panel-header">
        <div className="panel-eyebrow">
          <IconHouse size={13} /> Overview
        </div>
        <h2 className="panel-title">Dashboard</h2>
        <p className="panel-subtitle">Everything due, at a glance</p>
      </header>
      <div className="dash-scroll">
        <div className="dash-grid">
          <StatTile icon={IconChecklist} label="Remaining" figure={openCount}>
            {remainingNote(openCount, todos.length)}
          </StatTile>
          <StatTile icon={IconCalendar} label="Due this week" figure={dueThisWeek(todos, today)}>
            tasks due in 7 days
          </StatTile>
          <StatTile icon={IconLineChart} label="This month" figure={month.length}>
            calendar events
          </StatTile>
          <StatTile icon={IconGauge} label="Completion" figure={`${percent}%`}>
            <span className="meter">
              <span className="meter-fill" style={{ width: `${percent}%` }} />
            </span>
          </StatTile>
          <QuickLinksCard />
          <DashCard icon={IconLineChart} title="Events by type — this month">
            {month.length === 0 ? (
              <p className="chart-empty">Nothing on the calendar this month.</p>
            ) : (
              <BarRows rows={typeRows(typeCounts(month))} colorOf={eventTypeColor} />
            )}
          </DashCard>
          <DashCard icon={IconCalendar} title="Coming up">
            <AgendaList items={upcoming} today={today} />
          </DashCard>
          <DashCard icon={IconCalendar} title="This week" wide>
            <WeekStrip cells={week} />
          </DashCard>
          <DashCard icon={IconChecklist} title="Workload by course">
            {workload.length === 0 ? (
              <p className="chart-empty">No open tasks assigned to a course.</p>
            ) : (
              <BarRows rows={workload} colorOf={courseColor} />
            )}
          </DashCard>
          <DashCard icon={IconLineChart} title="This month by course">
            {monthCourses.length === 0 ? <p className="chart-empty">No events this month.</p> : <BarRows rows={monthCourses} colorOf={courseColor} />}
          </DashCard>
        </div>
      </div>
    </div>
  );
}
