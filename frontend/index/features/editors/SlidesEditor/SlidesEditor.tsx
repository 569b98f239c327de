import '../../../../styles/editors.css';
import { useCallback, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { exportPptx } from '../exporters/exporters';
import { EDITOR_TOAST_MS, EditorToast } from '../EditorToast';
import { useToast } from '../../../shared/useToast';
import { EditorTopBar } from '../EditorTopBar';
import type { EditorProps } from '../editorProps';
import { writeJsonDoc, type SlideElement, type SlidesFile } from '../formats';
import { baseName, folderOf } from '../../../shared/pathParts';
import { useEditorFile } from '../useEditorFile';
import { useSaveController } from '../useSaveController';
import { backendApi } from '../../../shared/backendApi';
import { openDialog } from '../../../shared/desktop';
import { IconDownload, IconMonitorPlay } from '../../../shared/icons';
import {
  addElement,
  deleteSlide,
  duplicateSlide,
  insertSlide,
  loadDeck,
  moveSlide,
  newElement,
  newImageElement,
  removeElement,
  replaceElement,
  replaceSlide,
  restack,
  shownIndex,
  type DeckStep,
  type ElementKind,
} from './deck';
import { PresentMode } from './PresentMode';
import { sanitizeSlideHtml } from './slideHtml';
import { SlideProps } from './SlideProps';
import { SlideStage, type StageEditing } from './SlideStage';
import { SlideStrip } from './SlideStrip';
import { SlidesToolbar } from './SlidesToolbar';
import { useStageScale } from './useStageScale';
import { failureText } from '../../../shared/failureText';

const SAVE_DELAY_MS = 600;
const IMAGE_EXTENSIONS = ['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg', 'bmp'];

export function SlidesEditor({ node, workspaceDir, onBack }: EditorProps) {
  const relPath = node.rel_path;
  const folder = folderOf(relPath);
  const toast = useToast(EDITOR_TOAST_MS);
  const showToast = toast.show;
  const [deck, setDeck] = useState<SlidesFile | null>(null);
  const deckRef = useRef<SlidesFile | null>(null);
  const [current, setCurrent] = useState(0);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [presenting, setPresenting] = useState<number | null>(null);
  // The text box being edited, whose text reaches the deck when it loses the focus or the editor closes.
  const textEdit = useRef<{ id: string; box: HTMLElement } | null>(null);

  const { state: saveState, controller, reloadOutside } = useSaveController({
    path: relPath,
    delayMs: SAVE_DELAY_MS,
    closeWrite: 'dirty',
    snapshot: () => deckRef.current,
    write: writeJsonDoc,
    onError: showToast,
    // The window closing keeps the text of a box being edited, as the editor's own close does.
    takePending: (): void => takeTextRef.current(),
  });

  const updateDeck = useCallback(
    (change: (deck: SlidesFile) => SlidesFile) => {
      if (!deckRef.current) return;
      const next = change(deckRef.current);
      deckRef.current = next;
      setDeck(next);
      controller.changed();
    },
    [controller],
  );

  const show = (shown: SlidesFile) => {
    deckRef.current = shown;
    setDeck(shown);
  };
  useEditorFile({
    relPath,
    controller,
    showToast,
    loaded: (file) => show(loadDeck(file).deck),
    unreadable: () => show(loadDeck(null).deck),
  });

  const index = deck ? shownIndex(deck, current) : 0;
  const slide = deck?.slides[index];
  const selected = slide?.elements.find((element) => element.id === selectedId) ?? null;

  const commitText = useCallback(
    (id: string, html: string) => {
      textEdit.current = null;
      const clean = sanitizeSlideHtml(html);
      updateDeck((d) => {
        const at = d.slides.findIndex((s) => s.elements.some((e) => e.id === id));
        return at < 0 ? d : replaceElement(d, at, id, (element) => ({ ...element, html: clean }) as SlideElement);
      });
    },
    [updateDeck],
  );

  // The text box being edited hands what it shows to the deck. Every way of leaving it comes here first: a
  // mouse-down elsewhere changes the selection before the box's blur would.
  const takeText = useCallback(() => {
    const edit = textEdit.current;
    if (edit) commitText(edit.id, edit.box.innerHTML);
  }, [commitText]);

  // Closing while a box is being edited keeps its text; this runs before the save controller's last write.
  const takeTextRef = useRef<() => void>(takeText);
  takeTextRef.current = takeText;
  useLayoutEffect(() => () => takeTextRef.current(), []);

  const changeElement = useCallback(
    (id: string, change: Partial<SlideElement>) => {
      updateDeck((d) => replaceElement(d, shownIndex(d, current), id, (e) => ({ ...e, ...change }) as SlideElement));
    },
    [updateDeck, current],
  );

  const editing = useMemo<StageEditing>(
    () => ({
      selectedId,
      onSelect: (id) => {
        takeText();
        setSelectedId(id);
      },
      onChange: changeElement,
      onFocus: (id, box) => {
        textEdit.current = { id, box };
      },
      onCommit: (id, html) => {
        if (textEdit.current?.id === id) commitText(id, html);
      },
    }),
    [selectedId, changeElement, commitText, takeText],
  );

  const stage = useStageScale(deck !== null && presenting === null);

  const step = (run: (d: SlidesFile, at: number) => DeckStep, clearSelection: boolean) => {
    takeText();
    if (!deckRef.current) return;
    const result = run(deckRef.current, shownIndex(deckRef.current, current));
    if (result.deck !== deckRef.current) updateDeck(() => result.deck);
    setCurrent(result.current);
    if (clearSelection) setSelectedId(null);
  };

  const add = (element: SlideElement) => {
    updateDeck((d) => addElement(d, shownIndex(d, current), element));
    setSelectedId(element.id);
  };

  const deleteSelected = () => {
    if (!selected) return;
    updateDeck((d) => removeElement(d, shownIndex(d, current), selected.id));
    setSelectedId(null);
  };

  const addImage = async () => {
    const picked = await openDialog({ multiple: false, filters: [{ name: 'Image', extensions: IMAGE_EXTENSIONS }] });
    const path = Array.isArray(picked) ? picked[0] : picked;
    if (!path) return;
    try {
      const [name] = await backendApi.importPaths(folder, [path]);
      add(newImageElement(folder ? `${folder}/${name}` : name));
    } catch (error) {
      showToast(failureText(error));
    }
  };

  const runExport = async () => {
    takeText();
    if (!deckRef.current) return;
    try {
      showToast(`Exported ${baseName(await exportPptx(deckRef.current, relPath))}`);
    } catch (error) {
      showToast(`Export failed: ${failureText(error)}`);
    }
  };

  const endPresent = useCallback(() => setPresenting(null), []);
  const chooseSlide = useCallback(
    (chosen: number) => {
      takeText();
      setCurrent(chosen);
      setSelectedId(null);
    },
    [takeText],
  );
  const present = () => {
    takeText();
    setPresenting(index);
  };

  if (!deck || !slide) {
    return (
      <div className="editor-frame slides-editor">
        <EditorTopBar relPath={relPath} saveState={saveState} onBack={onBack} reloadOutside={reloadOutside} />
        <div className="viewer-loading">Loading…</div>
      </div>
    );
  }

  if (presenting !== null) {
    return (
      <PresentMode
        slides={deck.slides}
        index={presenting}
        workspaceDir={workspaceDir}
        onMove={setPresenting}
        onEnd={endPresent}
      />
    );
  }

  return (
    <div className="editor-frame slides-editor">
      <EditorTopBar relPath={relPath} saveState={saveState} onBack={onBack} reloadOutside={reloadOutside}>
        <span className="editor-spacer" />
        <button type="button" className="btn ghost" onClick={present}>
          <IconMonitorPlay size={13} /> Present
        </button>
        <button type="button" className="btn ghost" onClick={() => void runExport()}>
          <IconDownload size={13} /> Export .pptx
        </button>
      </EditorTopBar>
      <SlidesToolbar
        onAdd={(kind: ElementKind) => add(newElement(kind))}
        onImage={() => void addImage()}
        onDelete={deleteSelected}
        canDelete={selected !== null}
      />
      <div className="slides-body">
        <SlideStrip
          slides={deck.slides}
          current={index}
          workspaceDir={workspaceDir}
          onChoose={chooseSlide}
          onAdd={() => step(insertSlide, true)}
          onDuplicate={() => step(duplicateSlide, false)}
          onMove={(by) => step((d, at) => moveSlide(d, at, by), false)}
          onDelete={() => step(deleteSlide, true)}
        />
        <div className="slide-stage-wrap" ref={stage.ref}>
          <SlideStage slide={slide} workspaceDir={workspaceDir} scale={stage.scale} editing={editing} />
        </div>
        <SlideProps
          slide={slide}
          selected={selected}
          onBackground={(background) => updateDeck((d) => replaceSlide(d, index, (s) => ({ ...s, background })))}
          onChange={(change) => selected && changeElement(selected.id, change)}
          onRestack={(to) => selected && updateDeck((d) => restack(d, index, selected.id, to))}
          onDelete={deleteSelected}
        />
      </div>
      <EditorToast message={toast.message} dismiss={toast.dismiss} workspaceDir={workspaceDir} folder={folder} />
    </div>
  );
}
