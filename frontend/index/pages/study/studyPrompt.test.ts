// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { extractJsonAnswer, itemsFromAnswer, StudyPrompt } from './studyPrompt';

describe('StudyPrompt', () => {
  const quizTail =
    'Produce 8-12 questions.\n\n' +
    'Each question needs exactly 4 plausible choices, one correctIndex, and a short explanation of why the correct answer is right.\n\n' +
    'Respond with ONLY raw JSON matching this exact shape, no prose, no markdown fence:\n\n' +
    '{"questions":[{"question":"...","choices":["...","...","...","..."],"correctIndex":0,"explanation":"..."}]}';
  const head =
    'You\'re helping a student study for their class "Biology 101".\n\n' +
    'Read the following file(s) from the current project directory yourself, and base the material only on their contents:\n\n' +
    '- Biology 101/notes.md\n- Biology 101/Week 2/cells.pdf';
  const files = ['Biology 101/notes.md', 'Biology 101/Week 2/cells.pdf'];

  it.each([
    ['no comments', '', `${head}\n\n${quizTail}`],
    ['blank comments', ' \n\t ', `${head}\n\n${quizTail}`],
    ['comments trimmed', '  focus on chapter 3 \n', `${head}\n\nAdditional instructions from the student: focus on chapter 3\n\n${quizTail}`],
  ])('builds a quiz prompt with %s', (_, comments, expected) => {
    expect(StudyPrompt('Biology 101', files, comments, 'quiz')).toBe(expected);
  });

  it('asks flash cards for their own shape', () => {
    expect(StudyPrompt('Biology 101', files, '', 'flashcards')).toBe(
      `${head}\n\nProduce 12-20 cards.\n\n` +
        'Each flashcard has a short front (term/question) and a clear back (answer/definition).\n\n' +
        'Respond with ONLY raw JSON matching this exact shape, no prose, no markdown fence:\n\n' +
        '{"cards":[{"front":"...","back":"..."}]}',
    );
  });
});

describe('extractJsonAnswer', () => {
  it.each([
    ['a fenced json block between prose', 'Here it is:\n```json\n {"a":1} \n```\nEnjoy!', '{"a":1}'],
    ['a fence marked JSON in capitals', '```JSON{"a":2}```', '{"a":2}'],
    ['an unmarked fence, the first of two', '```\n[1]\n```\n```\n[2]\n```', '[1]'],
    ['a bare object with prose on both sides', 'Sure! {"a":{"b":3}} Hope that helps.', '{"a":{"b":3}}'],
    ['a "}" only before the first "{"', ' } then { ', '} then {'],
    ['plain text', '  nothing here  ', 'nothing here'],
  ])('takes %s', (_, answer, expected) => {
    expect(extractJsonAnswer(answer)).toBe(expected);
  });
});

describe('itemsFromAnswer', () => {
  it.each([
    ['an empty list', '{"questions":[]}', 'quiz', "Claude didn't return any questions"],
    ['a text where the list belongs', '{"questions":"abc"}', 'quiz', "Claude didn't return any questions"],
    ['a list where the object belongs', '[{"question":"q"}]', 'quiz', "Claude didn't return any questions"],
    ['a number', '5', 'flashcards', "Claude didn't return any cards"],
    ['null', 'null', 'flashcards', "Claude didn't return any cards"],
    ['questions for a card set', '{"questions":[{}]}', 'flashcards', "Claude didn't return any cards"],
    [
      'a question nested 100,000 levels deep',
      `{"questions":[{"question":${'['.repeat(100_000)}${']'.repeat(100_000)}}]}`,
      'quiz',
      "Claude's answer is nested more than 32 levels deep, so it was not used",
    ],
    [
      'cards nested just past the limit',
      `{"cards":[${'{"a":'.repeat(32)}1${'}'.repeat(32)}]}`,
      'flashcards',
      "Claude's answer is nested more than 32 levels deep, so it was not used",
    ],
  ] as const)('refuses %s', (_, answer, kind, message) => {
    expect(() => itemsFromAnswer(answer, kind)).toThrow(message);
  });

  it('keeps the items unchecked, extra members and odd shapes included', () => {
    const items = [{ question: 'q', choices: ['a', 'b', 'c'], correctIndex: 7, extra: true }, 'loose'];
    expect(itemsFromAnswer(`Done:\n\`\`\`json\n${JSON.stringify({ questions: items })}\n\`\`\``, 'quiz')).toEqual(items);
  });

  it('keeps a set nested up to the limit', () => {
    const answer = `{"cards":[${'{"a":'.repeat(31)}1${'}'.repeat(31)}]}`;
    expect(itemsFromAnswer(answer, 'flashcards')).toHaveLength(1);
  });

  it('lets a non-JSON answer fail with the parser message', () => {
    expect(() => itemsFromAnswer('no json here', 'quiz')).toThrow(SyntaxError);
  });
});
