// The prompt the Claude Code tool gets, and the JSON cut out of its answer.
import type { StudyKind } from './studySets';

const ANSWER_SHAPES: Record<StudyKind, string> = {
  quiz: JSON.stringify({ questions: [{ question: '...', choices: ['...', '...', '...', '...'], correctIndex: 0, explanation: '...' }] }),
  flashcards: JSON.stringify({ cards: [{ front: '...', back: '...' }] }),
};

export function StudyPrompt(className: string, selection: string[], comments: string, kind: StudyKind): string {
  const trimmed = comments.trim();
  const paragraphs = [
    `You're helping a student study for their class "${className}".`,
    'Read the following file(s) from the current project directory yourself, and base the material only on their contents:',
    selection.map((relPath) => `- ${relPath}`).join('\n'),
    trimmed ? `Additional instructions from the student: ${trimmed}` : '',
    `Produce ${kind === 'quiz' ? '8-12 questions' : '12-20 cards'}.`,
    kind === 'quiz'
      ? 'Each question needs exactly 4 plausible choices, one correctIndex, and a short explanation of why the correct answer is right.'
      : 'Each flashcard has a short front (term/question) and a clear back (answer/definition).',
    'Respond with ONLY raw JSON matching this exact shape, no prose, no markdown fence:',
    ANSWER_SHAPES[kind],
  ];
  return paragraphs.filter((p) => p !== '').join('\n\n');
}

const FENCED_BLOCK = /```(?:json)?\s*([\s\S]*?)\s*```/i;

export function extractJsonAnswer(answer: string): string {
  const text = answer.trim();
  const fenced = FENCED_BLOCK.exec(text);
  if (fenced) return fenced[1].trim();
  const first = text.indexOf('{');
  const last = text.lastIndexOf('}');
  if (first !== -1 && last > first) return text.slice(first, last + 1);
  return text;
}

// The questions or cards of the tool's answer; throws the message the user sees when there are none.
export function itemsFromAnswer(answer: string, kind: StudyKind): unknown[] {
  const value: unknown = JSON.parse(extractJsonAnswer(answer));
  const key = kind === 'quiz' ? 'questions' : 'cards';
  const items = typeof value === 'object' && value !== null ? (value as Record<string, unknown>)[key] : undefined;
  if (!Array.isArray(items) || items.length === 0)
    throw new Error(`Claude didn't return any ${kind === 'quiz' ? 'questions' : 'cards'}`);
  return items;
}
