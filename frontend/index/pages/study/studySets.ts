// The study data (study.json): sets of quizzes and flash cards by class folder, and the pure steps on it.
import type { FileEntry } from '../../shared/backendApi';

export type StudyKind = 'quiz' | 'flashcards';
export type QuizQuestion = { question: string; choices: string[]; correctIndex: number; explanation: string };
export type Flashcard = { front: string; back: string };
export type QuizScore = { correct: number; total: number };

// Sets come from the tool and from other programs unchecked, so their members may be of any type.
export type StudySet = {
  id: string;
  kind: StudyKind;
  createdAt: number;
  className: string;
  classRel: string;
  sources: string[];
  questions?: unknown;
  cards?: unknown;
  lastScore?: QuizScore;
};

// Class folder rel_path → its sets, newest first.
export type StudySets = Record<string, StudySet[]>;

export type MaterialSection = { section: string; files: FileEntry[] };

export function newStudySetId(): string {
  return Math.random().toString(36).slice(2) + Date.now().toString(36);
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// The study data as read: an object, or empty for the list a missing file reads as. Anything else is not
// study data, and null says so (nothing may be written over it).
export function asStudySets(value: unknown): StudySets | null {
  if (Array.isArray(value)) return {};
  return isPlainObject(value) ? (value as StudySets) : null;
}

// The sets stored under a class, as a list even when another program wrote something else there.
function setsOf(data: StudySets, classRel: string): StudySet[] {
  const list = Object.hasOwn(data, classRel) ? data[classRel] : undefined;
  return Array.isArray(list) ? list : [];
}

export function classFolders(tree: FileEntry[]): FileEntry[] {
  return tree.filter((entry) => entry.is_dir);
}

export function materialSections(classFolder: FileEntry): MaterialSection[] {
  const sections = new Map<string, FileEntry[]>();
  const walk = (folder: FileEntry, section: string) => {
    for (const entry of folder.children ?? []) {
      if (entry.is_dir) {
        walk(entry, entry.name);
        continue;
      }
      const files = sections.get(section);
      if (files) files.push(entry);
      else sections.set(section, [entry]);
    }
  };
  walk(classFolder, 'General');
  return [...sections].map(([section, files]) => ({ section, files }));
}

export function recentStudySets(data: StudySets): StudySet[] {
  const all: StudySet[] = [];
  for (const key of Object.keys(data)) {
    for (const set of setsOf(data, key)) if (isPlainObject(set)) all.push(set);
  }
  return all.sort((a, b) => (Number(b.createdAt) || 0) - (Number(a.createdAt) || 0));
}

// The questions or cards a set holds, or none when another program stored something else.
export function itemsOf(set: StudySet): unknown[] {
  const items = set.kind === 'quiz' ? set.questions : set.cards;
  return Array.isArray(items) ? items : [];
}

export function setSummary(set: StudySet): string {
  const count = itemsOf(set).length;
  let line = `${set.className} · ${count} ${set.kind === 'quiz' ? 'questions' : 'cards'}`;
  const score = set.lastScore;
  if (set.kind === 'quiz' && isPlainObject(score)) line += ` · last score ${score.correct}/${score.total}`;
  return line;
}

export function withSetAdded(data: StudySets, set: StudySet): StudySets {
  return { ...data, [set.classRel]: [set, ...setsOf(data, set.classRel)] };
}

export function withScore(data: StudySets, classRel: string, id: string, score: QuizScore): StudySets {
  const sets = setsOf(data, classRel).map((set) =>
    isPlainObject(set) && set.id === id && set.kind === 'quiz' ? { ...set, lastScore: score } : set,
  );
  return { ...data, [classRel]: sets };
}

export function withoutSet(data: StudySets, classRel: string, id: string): StudySets {
  return { ...data, [classRel]: setsOf(data, classRel).filter((set) => !(isPlainObject(set) && set.id === id)) };
}
