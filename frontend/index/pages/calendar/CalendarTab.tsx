import { useRef, useState } from 'react';
import { toDateKey } from '../../shared/data/dates';
import { DataNotice } from '../../shared/data/DataNotice';
import { isStoredRecord, shownText, type StoredRecord } from '../../shared/data/storedFields';
import { useDataList } from '../../shared/data/useDataList';
import { IconCalendar, IconPlus } from '../../shared/icons';
import { EventDialog } from './EventDialog';
import { eventFromDraft, firstDraft, type EventDraft } from './eventDraft';
import { EventForm } from './EventForm';
import { MonthGrid } from './MonthGrid';
import { nextMonth, previousMonth } from './monthGrid';
import { todoFromEvent, withEventChanges, withoutEventTodos } from './todoSync';
import { useTodoSync } from './useTodoSync';

const sameId = (id: unknown) => (event: unknown) => isStoredRecord(event) && event.id === id;

// One month of calendar.json as a grid; adds, edits and deletes events, and keeps linked to-dos in step.
// Each action writes todos.json first, then calendar.json, and stops at the first step that fails.
export function CalendarTab() {
  const calendar = useDataList('calendar');
  const todos = useTodoSync();
  const [cursor, setCursor] = useState(() => new Date());
  const [formOpen, setFormOpen] = useState(false);
  const [draft, setDraft] = useState<EventDraft>(() => firstDraft(toDateKey(new Date())));
  const [editCopy, setEditCopy] = useState<StoredRecord | null>(null);
  const band = useRef<HTMLDivElement>(null);
  const titleField = useRef<HTMLInputElement>(null);

  const events = calendar.items.filter(isStoredRecord);

  const addEvent = async () => {
    if (draft.title.trim() === '') return;
    const plain = eventFromDraft(draft);
    const todoId = draft.addToTodo ? crypto.randomUUID() : undefined;
    const event = todoId ? { ...plain, todoId } : plain;
    const first = todoId ? () => todos.sync((list) => [...list, todoFromEvent({ ...plain, todoId })]) : undefined;
    if (!(await calendar.change((list) => [...list, event], first))) return;
    setDraft((current) => ({ ...current, title: '', notes: '' }));
    setFormOpen(false);
  };

  const saveEdit = async () => {
    const copy = editCopy;
    if (!copy || shownText(copy.title).trim() === '') return;
    const first = copy.todoId !== undefined ? () => todos.sync((list) => withEventChanges(list, copy)) : undefined;
    if (await calendar.change((list) => list.map((event) => (sameId(copy.id)(event) ? copy : event)), first)) setEditCopy(null);
  };

  const deleteEvent = async () => {
    if (!editCopy) return;
    const stored = events.find(sameId(editCopy.id));
    const first = stored?.todoId !== undefined ? () => todos.sync((list) => withoutEventTodos(list, stored)) : undefined;
    if (await calendar.change((list) => list.filter((event) => !sameId(editCopy.id)(event)), first)) setEditCopy(null);
  };

  const pickDay = (key: string) => {
    setDraft((current) => ({ ...current, date: key }));
    setFormOpen(true);
    requestAnimationFrame(() => {
      band.current?.scrollIntoView({ behavior: 'smooth', block: 'nearest' });
      titleField.current?.focus();
    });
  };

  return (
    <div className="panel calendar">
      <header className="panel-header cal-header-row">
        <div>
          <div className="panel-eyebrow">
            <IconCalendar size={13} /> Calendar
          </div>
          <h2 className="panel-title">
            {cursor.toLocaleDateString(undefined, { month: 'long' })}{' '}
            <span className="cal-year">{cursor.getFullYear()}</span>
          </h2>
          <p className="panel-subtitle">Assignments, exams, and everything due</p>
        </div>
        <div className="cal-controls">
          <button type="button" className="btn cal-step" aria-label="Previous month" onClick={() => setCursor(previousMonth)}>
            ←
          </button>
          <button type="button" className="btn" onClick={() => setCursor(new Date())}>
            Today
          </button>
          <button type="button" className="btn cal-step" aria-label="Next month" onClick={() => setCursor(nextMonth)}>
            →
          </button>
          <button type="button" className="btn primary" onClick={() => setFormOpen((open) => !open)}>
            <IconPlus size={12} /> Add event
          </button>
        </div>
      </header>
      {calendar.refused && <DataNotice name="calendar" />}
      {todos.refused && <DataNotice name="todos" />}
      {formOpen && (
        <EventForm
          draft={draft}
          onChange={(change) => setDraft((current) => ({ ...current, ...change }))}
          onSave={addEvent}
          band={band}
          titleField={titleField}
        />
      )}
      <div className="cal-scroll">
        <MonthGrid
          cursor={cursor}
          events={events}
          todayKey={toDateKey(new Date())}
          onPickDay={pickDay}
          onOpenEvent={(event) => setEditCopy({ ...event })}
        />
      </div>
      {editCopy && (
        <EventDialog
          copy={editCopy}
          onChange={(change) => setEditCopy((current) => current && { ...current, ...change })}
          onClose={() => setEditCopy(null)}
          onSave={saveEdit}
          onDelete={deleteEvent}
        />
      )}
    </div>
  );
}
