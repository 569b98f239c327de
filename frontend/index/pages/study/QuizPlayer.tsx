import { useMemo, useState } from 'react';
import { itemsOf, type QuizScore, type StudySet } from './studySets';
import { textOf } from './text';

type ShownQuestion = { question: string; choices: string[]; correctIndex: number; explanation: string };

// A stored question as it can be shown: choices that are no list show none, an index out of range marks
// no choice correct.
function readQuestion(item: unknown): ShownQuestion {
  if (typeof item !== 'object' || item === null || Array.isArray(item))
    return { question: textOf(item), choices: [], correctIndex: -1, explanation: '' };
  const q = item as Record<string, unknown>;
  const choices = Array.isArray(q.choices) ? q.choices.map(textOf) : [];
  const index = q.correctIndex;
  const correctIndex = Number.isInteger(index) && (index as number) >= 0 && (index as number) < choices.length ? (index as number) : -1;
  return { question: textOf(q.question), choices, correctIndex, explanation: textOf(q.explanation) };
}

type Props = { set: StudySet; onScore: (score: QuizScore) => void; onRegenerate: () => void; busy: boolean };

export function QuizPlayer({ set, onScore, onRegenerate, busy }: Props) {
  const questions = useMemo(() => itemsOf(set).map(readQuestion), [set]);
  const [shownId, setShownId] = useState(set.id);
  const [current, setCurrent] = useState(0);
  const [picks, setPicks] = useState<ReadonlyMap<number, number>>(new Map());
  const [marked, setMarked] = useState<ReadonlySet<number>>(new Set());
  if (shownId !== set.id) {
    setShownId(set.id);
    setCurrent(0);
    setPicks(new Map());
    setMarked(new Set());
  }

  const total = questions.length;
  if (total === 0)
    return (
      <div className="study-quiz">
        <div className="study-quiz-question">This quiz holds no questions.</div>
        <div className="study-quiz-actions">
          <button className="btn sm" disabled={busy} onClick={onRegenerate}>
            Regenerate
          </button>
        </div>
      </div>
    );

  const correctIn = (done: ReadonlySet<number>) =>
    [...done].filter((i) => picks.get(i) === questions[i].correctIndex).length;
  const allMarked = marked.size === total;
  const question = questions[Math.min(current, total - 1)];
  const isMarked = marked.has(current);
  const pick = picks.get(current);

  const check = () => {
    const next = new Set(marked).add(current);
    setMarked(next);
    if (next.size === total && marked.size !== total) onScore({ correct: correctIn(next), total });
  };
  const retry = () => {
    setPicks(new Map());
    setMarked(new Set());
    setCurrent(0);
  };
  const choiceClass = (index: number) => {
    const classes = ['study-choice'];
    if (!isMarked && pick === index) classes.push('picked');
    if (isMarked && index === question.correctIndex) classes.push('correct');
    if (isMarked && pick === index && index !== question.correctIndex) classes.push('wrong');
    return classes.join(' ');
  };

  return (
    <div className="study-quiz">
      <div className="study-quiz-progress">
        Question {current + 1} of {total}
      </div>
      <div className="study-quiz-question">{question.question}</div>
      <div className="study-choices">
        {question.choices.map((choice, index) => (
          <button
            key={index}
            className={choiceClass(index)}
            disabled={isMarked}
            onClick={() => setPicks(new Map(picks).set(current, index))}
          >
            {choice}
          </button>
        ))}
      </div>
      {isMarked && <div className="study-explain">{question.explanation}</div>}
      <div className="study-quiz-actions">
        <button className="btn ghost sm" disabled={current === 0} onClick={() => setCurrent(current - 1)}>
          Back
        </button>
        {isMarked ? (
          current < total - 1 && (
            <button className="btn primary" onClick={() => setCurrent(current + 1)}>
              Next
            </button>
          )
        ) : (
          <button className="btn primary" disabled={pick === undefined} onClick={check}>
            Check
          </button>
        )}
      </div>
      {allMarked && (
        <div className="study-quiz-summary">
          <div className="study-quiz-score">
            Score: {correctIn(marked)} / {total}
          </div>
          <div className="study-quiz-actions">
            <button className="btn ghost sm" onClick={retry}>
              Retry
            </button>
            <button className="btn sm" disabled={busy} onClick={onRegenerate}>
              Regenerate
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
