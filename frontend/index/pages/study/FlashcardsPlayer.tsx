import { useMemo, useState } from 'react';
import { itemsOf, type StudySet } from './studySets';
import { textOf } from './text';

type ShownCard = { front: string; back: string };

function readCard(item: unknown): ShownCard {
  if (typeof item !== 'object' || item === null || Array.isArray(item)) return { front: textOf(item), back: '' };
  const card = item as Record<string, unknown>;
  return { front: textOf(card.front), back: textOf(card.back) };
}

// Fisher–Yates over a copy of `order`.
export function shuffled(order: readonly number[], random: () => number = Math.random): number[] {
  const next = [...order];
  for (let i = next.length - 1; i >= 1; i--) {
    const j = Math.floor(random() * (i + 1));
    [next[i], next[j]] = [next[j], next[i]];
  }
  return next;
}

const inOrder = (count: number) => Array.from({ length: count }, (_, i) => i);

type Props = { set: StudySet; onRegenerate: () => void; busy: boolean };

export function FlashcardsPlayer({ set, onRegenerate, busy }: Props) {
  const cards = useMemo(() => itemsOf(set).map(readCard), [set]);
  const [shownId, setShownId] = useState(set.id);
  const [order, setOrder] = useState(() => inOrder(cards.length));
  const [position, setPosition] = useState(0);
  const [flipped, setFlipped] = useState(false);
  const [known, setKnown] = useState(0);
  const [done, setDone] = useState(false);
  if (shownId !== set.id) {
    setShownId(set.id);
    setOrder(inOrder(cards.length));
    setPosition(0);
    setFlipped(false);
    setKnown(0);
    setDone(false);
  }

  const regenerate = (
    <button className="btn sm" disabled={busy} onClick={onRegenerate}>
      Regenerate
    </button>
  );
  if (cards.length === 0)
    return (
      <div className="study-flash-summary">
        <div className="study-quiz-progress">This set holds no cards.</div>
        <div className="study-quiz-actions">{regenerate}</div>
      </div>
    );

  const restartShuffled = () => {
    setOrder(shuffled(order));
    setPosition(0);
    setFlipped(false);
    setDone(false);
    setKnown(0);
  };
  const answer = (knewIt: boolean) => {
    if (knewIt) setKnown(known + 1);
    setFlipped(false);
    if (position + 1 < order.length) setPosition(position + 1);
    else setDone(true);
  };

  if (done)
    return (
      <div className="study-flash-summary">
        <div className="study-quiz-score">
          Knew {known} / {cards.length}
        </div>
        <div className="study-quiz-actions">
          <button className="btn ghost sm" onClick={restartShuffled}>
            Go again
          </button>
          {regenerate}
        </div>
      </div>
    );

  const card = cards[order[position]];
  return (
    <div className="study-flash">
      <div className="study-quiz-progress">
        Card {position + 1} of {cards.length}
      </div>
      <button className={flipped ? 'study-card flipped' : 'study-card'} onClick={() => setFlipped(!flipped)}>
        <span className="study-card-face">{flipped ? card.back : card.front}</span>
        <span className="study-card-hint">{flipped ? 'Answer — click to flip back' : 'Click to reveal'}</span>
      </button>
      <div className="study-quiz-actions">
        <button className="btn ghost sm" onClick={() => answer(false)}>
          Still learning
        </button>
        <button className="btn primary" onClick={() => answer(true)}>
          Knew it
        </button>
        <button className="btn ghost sm" onClick={restartShuffled}>
          Shuffle
        </button>
      </div>
    </div>
  );
}
