import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { FlashcardsPlayer, shuffled } from './FlashcardsPlayer';
import { QuizPlayer } from './QuizPlayer';
import type { StudySet } from './studySets';

afterEach(cleanup);

const quiz = (count: number, id = 'q1'): StudySet => ({
  id,
  kind: 'quiz',
  createdAt: 1,
  className: 'Bio',
  classRel: 'Bio',
  sources: [],
  questions: Array.from({ length: count }, (_, i) => ({
    question: `Question text ${i}`,
    choices: ['A', 'B', 'C', 'D'],
    correctIndex: i % 4,
    explanation: `Because ${i}`,
  })),
});

const click = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

describe('QuizPlayer', () => {
  // Answers every question, right for the first `right` of them.
  const playThrough = (count: number, right: number) => {
    for (let i = 0; i < count; i++) {
      click('ABCD'[i < right ? i % 4 : (i + 1) % 4]);
      click('Check');
      if (i < count - 1) click('Next');
    }
  };

  it('reports the score once per run-through, and again after Retry', () => {
    const onScore = vi.fn();
    render(<QuizPlayer set={quiz(10)} onScore={onScore} onRegenerate={() => {}} busy={false} />);
    playThrough(10, 7);
    expect(screen.getByText('Score: 7 / 10')).toBeTruthy();
    click('Back');
    click('Next');
    expect(onScore.mock.calls).toEqual([[{ correct: 7, total: 10 }]]);
    click('Retry');
    expect(screen.getByText('Question 1 of 10')).toBeTruthy();
    playThrough(10, 10);
    expect(onScore.mock.calls).toEqual([[{ correct: 7, total: 10 }], [{ correct: 10, total: 10 }]]);
  });

  it('keeps a marked question marked when coming back, and checks only with a pick', () => {
    render(<QuizPlayer set={quiz(3)} onScore={() => {}} onRegenerate={() => {}} busy={false} />);
    expect((screen.getByRole('button', { name: 'Check' }) as HTMLButtonElement).disabled).toBe(true);
    click('C');
    expect(screen.getByRole('button', { name: 'C' }).className).toBe('study-choice picked');
    click('Check');
    click('Next');
    click('Back');
    const classes = ['A', 'B', 'C', 'D'].map((n) => screen.getByRole('button', { name: n }).className);
    expect(classes).toEqual(['study-choice correct', 'study-choice', 'study-choice wrong', 'study-choice']);
    expect((screen.getByRole('button', { name: 'A' }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText('Because 0')).toBeTruthy();
  });

  it('starts afresh for another set', () => {
    const { rerender } = render(<QuizPlayer set={quiz(3)} onScore={() => {}} onRegenerate={() => {}} busy={false} />);
    click('A');
    click('Check');
    click('Next');
    rerender(<QuizPlayer set={quiz(3, 'q2')} onScore={() => {}} onRegenerate={() => {}} busy={false} />);
    expect(screen.getByText('Question 1 of 3')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Check' })).toBeTruthy();
  });
});

describe('FlashcardsPlayer', () => {
  const deck: StudySet = {
    ...quiz(0),
    kind: 'flashcards',
    cards: Array.from({ length: 12 }, (_, i) => ({ front: `Front ${i}`, back: `Back ${i}` })),
  };

  it('flips, counts what was known and sums up at the end', () => {
    render(<FlashcardsPlayer set={deck} onRegenerate={() => {}} busy={false} />);
    fireEvent.click(screen.getByText('Front 0'));
    expect(screen.getByText('Back 0')).toBeTruthy();
    expect(screen.getByText('Answer — click to flip back')).toBeTruthy();
    for (let i = 0; i < 12; i++) click(i < 9 ? 'Knew it' : 'Still learning');
    expect(screen.getByText('Knew 9 / 12')).toBeTruthy();
  });

  it('shuffles by Fisher–Yates and restarts at card 1 with nothing known', () => {
    const random = vi.spyOn(Math, 'random').mockReturnValue(0);
    render(<FlashcardsPlayer set={deck} onRegenerate={() => {}} busy={false} />);
    click('Knew it');
    click('Shuffle');
    expect(screen.getByText('Card 1 of 12')).toBeTruthy();
    // j = 0 at every step moves the first card to the end and shifts the rest forward.
    expect(screen.getByText('Front 1')).toBeTruthy();
    for (let i = 0; i < 12; i++) click('Still learning');
    expect(screen.getByText('Knew 0 / 12')).toBeTruthy();
    random.mockRestore();
  });

  it('is Fisher–Yates over a copy', () => {
    const order = [0, 1, 2, 3];
    const draws = [0.99, 0.5, 0];
    expect(shuffled(order, () => draws.shift()!)).toEqual([2, 0, 1, 3]);
    expect(order).toEqual([0, 1, 2, 3]);
  });
});

describe('sets written by other programs', () => {
  const odd = (extra: Partial<StudySet>): StudySet => ({ ...quiz(0), ...extra });
  it.each([
    ['choices that are no list', odd({ questions: [{ question: 'Q?', choices: 'abc', correctIndex: 0 }] })],
    ['texts that are no strings', odd({ questions: [{ question: { x: 1 }, choices: [1, null, ['a']], correctIndex: 9 }] })],
    ['a question that is no object', odd({ questions: ['just text', 5] })],
    ['no list of questions', odd({ questions: 'abc' })],
    ['cards of any shape', odd({ kind: 'flashcards', cards: [7, { front: ['x'] }] })],
    ['no list of cards', odd({ kind: 'flashcards', cards: null })],
  ])('renders %s without a throw', (_, set) => {
    const onRegenerate = vi.fn();
    const Player = set.kind === 'quiz' ? QuizPlayer : FlashcardsPlayer;
    render(<Player set={set} onScore={() => {}} onRegenerate={onRegenerate} busy={false} />);
    const regenerate = screen.queryByRole('button', { name: 'Regenerate' });
    if (regenerate) {
      fireEvent.click(regenerate);
      expect(onRegenerate).toHaveBeenCalledTimes(1);
    }
  });

  it('marks no choice correct when the index is out of range', () => {
    render(
      <QuizPlayer
        set={odd({ questions: [{ question: 'Q?', choices: ['A', 'B'], correctIndex: 5 }] })}
        onScore={() => {}}
        onRegenerate={() => {}}
        busy={false}
      />,
    );
    click('A');
    click('Check');
    expect(screen.getByRole('button', { name: 'A' }).className).toBe('study-choice wrong');
    expect(screen.getByRole('button', { name: 'B' }).className).toBe('study-choice');
  });
});
