import { useCallback, useEffect, useRef, useState } from 'react';
import { useConfig } from '../../shared/configContext';
import { backendApi, type FileEntry } from '../../shared/backendApi';
import { FaultBoundary } from '../../shared/FaultBoundary';
import { IconCard, IconDoc, IconFolder, IconMortarboard, IconSparkles, IconTrash } from '../../shared/icons';
import { reloadWorkspaceTree, watchWorkspaceTree } from '../../shared/workspaceTree';
import { ClaudeCodeHelp } from '../../features/claudeCode/ClaudeCodeHelp';
import { FlashcardsPlayer } from './FlashcardsPlayer';
import { QuizPlayer } from './QuizPlayer';
import { itemsFromAnswer, StudyPrompt } from './studyPrompt';
import {
  classFolders,
  materialSections,
  newStudySetId,
  recentStudySets,
  setSummary,
  withoutSet,
  withScore,
  withSetAdded,
  type QuizScore,
  type StudyKind,
  type StudySet,
  type StudySets,
} from './studySets';
import { readStudySets, saveStudyChange, unsavedSetLine } from './studyStore';
import { textOf } from './text';
import { failureText } from '../../shared/failureText';

export type StudyStep = 'kind' | 'class' | 'material' | 'comments' | 'generating' | 'result';

type Request = { classFolder: FileEntry | null; kind: StudyKind | null; selection: string[]; comments: string };

// The bar approaches 92 % and never passes it while the run lasts.
const progressAt = (seconds: number) => 92 * (1 - Math.exp(-seconds / 20));

export function StudyTab() {
  const { config } = useConfig();
  const terminalEnabled = config?.terminalEnabled !== false;
  const workspaceDir = config?.workspaceDir ?? null;

  const [tree, setTree] = useState<FileEntry[]>([]);
  const [data, setData] = useState<StudySets>({});
  const [step, setStep] = useState<StudyStep>('kind');
  const [kind, setKind] = useState<StudyKind | null>(null);
  const [classFolder, setClassFolder] = useState<FileEntry | null>(null);
  const [selection, setSelection] = useState<string[]>([]);
  const [comments, setComments] = useState('');
  const [active, setActive] = useState<StudySet | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [progress, setProgress] = useState(0);
  const [helpOpen, setHelpOpen] = useState(false);
  // The set shown now when it could not be saved, and why.
  const [unsaved, setUnsaved] = useState<{ id: string; line: string } | null>(null);
  const workspaceRef = useRef(workspaceDir);

  const loadSets = useCallback(async () => setData((await readStudySets()) ?? {}), []);

  const reset = useCallback(() => {
    setStep('kind');
    setKind(null);
    setClassFolder(null);
    setActive(null);
    setError(null);
    setSelection([]);
    setComments('');
  }, []);

  useEffect(() => {
    void loadSets();
    return watchWorkspaceTree(setTree, () => setTree([]));
  }, [loadSets]);

  useEffect(() => {
    const previous = workspaceRef.current;
    if (workspaceDir === previous) return;
    workspaceRef.current = workspaceDir;
    if (!previous) return;
    void reloadWorkspaceTree().catch(() => {});
    void loadSets();
    reset();
  }, [workspaceDir, loadSets, reset]);

  const generate = async (request: Request) => {
    const { classFolder: folder, kind: setKindOf, selection: files, comments: notes } = request;
    if (!folder || !setKindOf || files.length === 0) return;
    const startedIn = workspaceRef.current;
    setStep('generating');
    setError(null);
    setProgress(0);
    const started = Date.now();
    const timer = setInterval(() => setProgress(progressAt((Date.now() - started) / 1000)), 200);
    try {
      const answer = await backendApi.studyGenerate(StudyPrompt(folder.name, files, notes, setKindOf));
      const items = itemsFromAnswer(answer, setKindOf);
      // A set of a workspace left meanwhile belongs to neither.
      if (workspaceRef.current !== startedIn) return;
      const set: StudySet = {
        id: newStudySetId(),
        kind: setKindOf,
        createdAt: Date.now(),
        className: folder.name,
        classRel: folder.rel_path,
        sources: [...files],
        ...(setKindOf === 'quiz' ? { questions: items } : { cards: items }),
      };
      const result = await saveStudyChange((stored) => withSetAdded(stored, set));
      if (workspaceRef.current !== startedIn) return;
      // A set that was not saved is shown with the reason, and is not listed among the saved ones.
      if (result.saved) setData(result.saved);
      setUnsaved(result.failure === null ? null : { id: set.id, line: unsavedSetLine(result.failure) });
      setProgress(100);
      setActive(set);
      setStep('result');
    } catch (failure) {
      if (workspaceRef.current !== startedIn) return;
      const text = failureText(failure);
      if (text.toLowerCase().includes("couldn't start claude code")) setHelpOpen(true);
      setKind(setKindOf);
      setClassFolder(folder);
      setSelection(files);
      setComments(notes);
      setError(text);
      setStep('comments');
    } finally {
      clearInterval(timer);
    }
  };

  const score = async (set: StudySet, result: QuizScore) => {
    const change = (stored: StudySets) => withScore(stored, set.classRel, set.id, result);
    const outcome = await saveStudyChange(change);
    if (outcome.saved) setData(outcome.saved);
  };

  const remove = async (set: StudySet) => {
    const change = (stored: StudySets) => withoutSet(stored, set.classRel, set.id);
    const result = await saveStudyChange(change);
    if (result.saved) setData(result.saved);
    if (active?.id === set.id) reset();
  };

  const open = (set: StudySet) => {
    setClassFolder(classFolders(tree).find((folder) => folder.rel_path === set.classRel) ?? null);
    setKind(set.kind === 'quiz' ? 'quiz' : 'flashcards');
    setSelection(Array.isArray(set.sources) ? set.sources.filter((s) => typeof s === 'string') : []);
    setComments('');
    setActive(set);
    setError(null);
    setStep('result');
  };

  const chooseClass = (folder: FileEntry) => {
    setClassFolder(folder);
    setSelection(materialSections(folder).flatMap((section) => section.files.map((file) => file.rel_path)));
    setStep('material');
  };

  const toggle = (relPath: string) =>
    setSelection((current) => (current.includes(relPath) ? current.filter((p) => p !== relPath) : [...current, relPath]));

  if (!terminalEnabled)
    return (
      <div className="panel agents-panel term-disabled">
        <IconSparkles size={26} />
        <h2>Study is turned off</h2>
        <p>It runs on the same terminal toggle — turn it back on in Settings.</p>
      </div>
    );

  const regenerate = () => void generate({ classFolder, kind, selection, comments });
  const kindLabel = kind === 'quiz' ? 'Quiz' : 'Flashcards';

  return (
    <div className="panel study-panel">
      <header className="agents-header">
        <div className="agents-avatar">
          <IconMortarboard size={17} />
        </div>
        <div className="agents-heading">
          <div className="agents-title">Study</div>
          <div className="agents-sub">quizzes &amp; flashcards from your notes</div>
        </div>
        {step !== 'kind' && (
          <div className="agents-chips">
            <button type="button" className="chip" onClick={reset}>
              Start over
            </button>
          </div>
        )}
      </header>
      <div className="study-wizard">
        <div className="study-step">
          {step === 'kind' && <KindStep data={data} onKind={(k) => (setKind(k), setStep('class'))} onOpen={open} onDelete={remove} />}
          {step === 'class' && (
            <>
              <h2 className="study-title">What class?</h2>
              {classFolders(tree).length === 0 ? (
                <p className="study-empty">No class folders yet — add folders in Documents to get started.</p>
              ) : (
                <div className="study-cards">
                  {classFolders(tree).map((folder) => (
                    <button key={folder.rel_path} className="study-big-card" onClick={() => chooseClass(folder)}>
                      <IconFolder size={32} />
                      <span className="study-big-name">{folder.name}</span>
                    </button>
                  ))}
                </div>
              )}
              <button className="linkish" onClick={() => setStep('kind')}>
                ← back
              </button>
            </>
          )}
          {step === 'material' && classFolder && (
            <MaterialStep
              classFolder={classFolder}
              selection={selection}
              onToggle={toggle}
              onBack={() => setStep('class')}
              onContinue={() => setStep('comments')}
            />
          )}
          {step === 'comments' && (
            <>
              <h2 className="study-title">Any other comments?</h2>
              <textarea
                className="study-comments"
                rows={4}
                value={comments}
                placeholder="Optional — e.g. “focus on chapter 3” or “make it harder”"
                onChange={(e) => setComments(e.target.value)}
              />
              {error && <div className="study-error">{error}</div>}
              <div className="study-nav">
                <button className="linkish" onClick={() => setStep('material')}>
                  ← back
                </button>
                <button className="btn primary" onClick={regenerate}>
                  Generate {kindLabel}
                </button>
              </div>
            </>
          )}
          {step === 'generating' && (
            <div className="study-generating">
              <div
                className="study-progress"
                role="progressbar"
                aria-valuemin={0}
                aria-valuemax={100}
                aria-valuenow={Math.round(progress)}
              >
                <div className="study-progress-fill" style={{ width: `${progress}%` }} />
              </div>
              <p>Working on your {kind === 'quiz' ? 'quiz' : 'flashcards'}…</p>
            </div>
          )}
          {step === 'result' && active && (
            <>
              <button className="linkish" onClick={reset}>
                ← start over
              </button>
              {unsaved?.id === active.id && <div className="study-error">{unsaved.line}</div>}
              <FaultBoundary key={active.id} what="This set">
                {active.kind === 'quiz' ? (
                  <QuizPlayer set={active} onScore={(s) => void score(active, s)} onRegenerate={regenerate} busy={false} />
                ) : (
                  <FlashcardsPlayer set={active} onRegenerate={regenerate} busy={false} />
                )}
              </FaultBoundary>
            </>
          )}
        </div>
      </div>
      {helpOpen && <ClaudeCodeHelp onRun={() => {}} onClose={() => setHelpOpen(false)} />}
    </div>
  );
}

type KindStepProps = {
  data: StudySets;
  onKind: (kind: StudyKind) => void;
  onOpen: (set: StudySet) => void;
  onDelete: (set: StudySet) => void;
};

function KindStep({ data, onKind, onOpen, onDelete }: KindStepProps) {
  const recent = recentStudySets(data).slice(0, 4);
  return (
    <>
      <h2 className="study-title">Quiz or Flashcards?</h2>
      <div className="study-cards">
        <button className="study-big-card" onClick={() => onKind('quiz')}>
          <IconDoc size={34} />
          <span className="study-big-name">Quiz</span>
          <span className="study-big-note">Multiple choice, checked one at a time</span>
        </button>
        <button className="study-big-card" onClick={() => onKind('flashcards')}>
          <IconCard size={34} />
          <span className="study-big-name">Flashcards</span>
          <span className="study-big-note">Flip through term / answer pairs</span>
        </button>
      </div>
      {recent.length > 0 && (
        <div className="study-recent">
          <h4>Continue where you left off</h4>
          {recent.map((set) => (
            <div key={textOf(set.id)} className="study-set-row">
              <button className="study-set-open" onClick={() => onOpen(set)}>
                <span className="study-set-kind">{set.kind === 'quiz' ? 'Quiz' : 'Flashcards'}</span>
                <span className="study-set-line">{setSummary({ ...set, className: textOf(set.className) })}</span>
              </button>
              <button className="study-set-delete" aria-label="Delete set" onClick={() => onDelete(set)}>
                <IconTrash size={14} />
              </button>
            </div>
          ))}
        </div>
      )}
    </>
  );
}

type MaterialStepProps = {
  classFolder: FileEntry;
  selection: string[];
  onToggle: (relPath: string) => void;
  onBack: () => void;
  onContinue: () => void;
};

function MaterialStep({ classFolder, selection, onToggle, onBack, onContinue }: MaterialStepProps) {
  const sections = materialSections(classFolder);
  return (
    <>
      <h2 className="study-title">Choose what material you want to include</h2>
      {sections.length === 0 && <p className="study-empty">No files in {classFolder.name} yet.</p>}
      {sections.map(({ section, files }) => (
        <div key={section} className="study-section">
          <h4>{section}</h4>
          <div className="study-chips">
            {files.map((file) => (
              <button
                key={file.rel_path}
                className={selection.includes(file.rel_path) ? 'study-file-chip on' : 'study-file-chip'}
                onClick={() => onToggle(file.rel_path)}
              >
                <IconDoc size={13} />
                {file.name}
              </button>
            ))}
          </div>
        </div>
      ))}
      <div className="study-nav">
        <button className="linkish" onClick={onBack}>
          ← back
        </button>
        <button className="btn primary" disabled={selection.length === 0} onClick={onContinue}>
          Continue ({selection.length} selected)
        </button>
      </div>
    </>
  );
}
