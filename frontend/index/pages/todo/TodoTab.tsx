import { useState } from 'react';
import { localMidnight } from '../../shared/data/dates';
import { DataNotice } from '../../shared/data/DataNotice';
import { isStoredRecord, shownText, type StoredRecord } from '../../shared/data/storedFields';
import { useDataList } from '../../shared/data/useDataList';
import { IconChecklist } from '../../shared/icons';
import { TodoAddRow } from './TodoAddRow';
import { edited, EMPTY_FIELDS, newTodo, toggled, without, type TodoFields } from './todoChanges';
import { TodoDialog } from './TodoDialog';
import { isDone, todoGroups, todoSubtitle } from './todoGroups';
import { TodoRow } from './TodoRow';

// The to-dos of todos.json in groups by due date; adds, checks off, edits and deletes them.
export function TodoTab() {
  const file = useDataList('todos');
  const [fields, setFields] = useState<TodoFields>(EMPTY_FIELDS);
  const [editCopy, setEditCopy] = useState<StoredRecord | null>(null);

  const todos = file.items.filter(isStoredRecord);
  const openCount = todos.filter((todo) => !isDone(todo)).length;
  // Taken anew on every render: a to-do moves from Tomorrow to Today on the first render of the next day.
  const groups = todoGroups(todos, localMidnight(new Date()));

  const add = async () => {
    if (fields.text.trim() === '') return;
    const todo = newTodo(fields);
    if (await file.change((list) => [...list, todo])) setFields(EMPTY_FIELDS);
  };

  const saveEdit = async () => {
    const copy = editCopy;
    if (!copy || shownText(copy.text).trim() === '') return;
    if (await file.change((list) => edited(list, copy))) setEditCopy(null);
  };

  const remove = (id: unknown) => file.change((list) => without(list, id));

  return (
    <div className="panel todo">
      <header className="panel-header">
        <div className="panel-eyebrow">
          <IconChecklist size={13} /> All Tasks
        </div>
        <h2 className="panel-title">To-Do</h2>
        <p className="panel-subtitle">{todoSubtitle(openCount)}</p>
      </header>
      {file.refused && <DataNotice name="todos" />}
      <TodoAddRow fields={fields} onChange={(change) => setFields((current) => ({ ...current, ...change }))} onAdd={add} />
      <div className="table-head todo-row-cols">
        <span />
        <span>Aa Task</span>
        <span>Due Date</span>
        <span>Course</span>
        <span />
      </div>
      <div className="todo-list">
        {todos.length === 0 ? (
          <p className="doc-empty todo-empty">Nothing here yet.</p>
        ) : (
          groups.map((group) => (
            <section key={group.key} className={`todo-group ${group.key}`} aria-label={group.label}>
              <h3 className="todo-group-head">
                {group.label} <span className="todo-group-count">{group.items.length}</span>
              </h3>
              {group.items.map((todo, i) => (
                <TodoRow
                  key={`${i}:${shownText(todo.id)}`}
                  todo={todo}
                  onToggle={() => file.change((list) => toggled(list, todo.id))}
                  onEdit={() => setEditCopy({ ...todo })}
                  onDelete={() => remove(todo.id)}
                />
              ))}
            </section>
          ))
        )}
      </div>
      {editCopy && (
        <TodoDialog
          copy={editCopy}
          onChange={(change) => setEditCopy((current) => current && { ...current, ...change })}
          onClose={() => setEditCopy(null)}
          onSave={saveEdit}
          onDelete={() => {
            setEditCopy(null);
            remove(editCopy.id);
          }}
        />
      )}
    </div>
  );
}
