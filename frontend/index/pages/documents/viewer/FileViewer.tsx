// One workspace file shown in the Documents tab: a top bar and a body chosen by the file's type.
import { useEffect, useState, type KeyboardEvent, type ReactNode } from 'react';
import { backendApi, type FileEntry } from '../../../shared/backendApi';
import { convertFileSrc, convertMediaSrc } from '../../../shared/bridge';
import { openPath } from '../../../shared/desktop';
import { fileTypeMeta, TEXT_EXTS } from '../../../shared/fileTypes';
import { IconChevronRight, IconExternal, IconFile, IconMusicNote, IconPencil, IconVideo } from '../../../shared/icons';
import { joinPath } from '../../../shared/joinPath';
import { bodyCaseOf, isMarkdownExt } from './bodyCase';
import { frameSrc } from './frameSrc';
import { loadDocxHtml, loadSheets, type Sheet } from './loaders';
import { handleLinkClick } from './safeHtml';
import { CodeView, CsvTable, MarkdownView, RawText } from './TextViews';
import { failureText } from '../../../shared/failureText';

export type FileViewerProps = { node: FileEntry; workspaceDir: string; onBack: () => void };
type SaveState = 'idle' | 'saving' | 'saved';

const SAVED_MARK_MS = 1600;
const ERROR_PREFIX = "Couldn't open this file: ";

export function FileViewer({ node, workspaceDir, onBack }: FileViewerProps) {
  const { ext } = node;
  const path = joinPath(workspaceDir, node.rel_path);
  const meta = fileTypeMeta(ext);
  const isText = TEXT_EXTS.has(ext);
  const isMarkdown = isMarkdownExt(ext);
  const bodyCase = bodyCaseOf(ext);

  const [docHtml, setDocHtml] = useState<string | null>(null);
  const [text, setText] = useState<string | null>(null);
  const [markdownMode, setMarkdownMode] = useState<'rendered' | 'raw'>('rendered');
  const [sheets, setSheets] = useState<Sheet[] | null>(null);
  const [sheetIndex, setSheetIndex] = useState(0);
  const [error, setError] = useState<string | null>(null);
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState('');
  const [saveState, setSaveState] = useState<SaveState>('idle');
  // A failed save keeps the typing on screen, with the failure above it.
  const [saveError, setSaveError] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    setDocHtml(null);
    setText(null);
    setMarkdownMode('rendered');
    setSheets(null);
    setSheetIndex(0);
    setError(null);
    setEditing(false);
    setDraft('');
    setSaveState('idle');
    setSaveError(null);
    const keep = <T,>(apply: (value: T) => void) => (value: T) => live && apply(value);
    const fail = keep((failure: unknown) => setError(failureText(failure)));
    if (node.ext === 'docx') loadDocxHtml(node).then(keep(setDocHtml), fail);
    else if (node.ext === 'xlsx' || node.ext === 'xls') loadSheets(node).then(keep(setSheets), fail);
    else if (TEXT_EXTS.has(node.ext)) backendApi.readTextFile(node.rel_path).then(keep(setText), fail);
    return () => {
      live = false;
    };
  }, [node]);

  useEffect(() => {
    if (saveState !== 'saved') return;
    const timer = setTimeout(() => setSaveState('idle'), SAVED_MARK_MS);
    return () => clearTimeout(timer);
  }, [saveState]);

  const startEditing = () => {
    setDraft(text ?? '');
    setEditing(true);
    setSaveState('idle');
    setSaveError(null);
  };
  const cancelEditing = () => {
    setEditing(false);
    setSaveError(null);
  };
  const save = async () => {
    if (saveState === 'saving') return;
    setSaveState('saving');
    const contents = draft;
    try {
      await backendApi.writeTextFile(node.rel_path, contents);
      setText(contents);
      setEditing(false);
      setSaveError(null);
      setSaveState('saved');
    } catch (failure) {
      setSaveError(failureText(failure));
      setSaveState('idle');
    }
  };
  const onEditorKey = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if ((event.ctrlKey || event.metaKey) && event.key === 's') {
      event.preventDefault();
      void save();
    }
  };
  const openExternally = () => openPath(path).catch(() => {});

  const body = (): ReactNode => {
    if (error !== null) return <div className="viewer-error">{ERROR_PREFIX + error}</div>;
    if (editing) {
      return (
        <div className="viewer-editing">
          {saveError !== null && <div className="viewer-error">{ERROR_PREFIX + saveError}</div>}
          <textarea
            className="text-editor"
            value={draft}
            autoFocus
            spellCheck={isMarkdown}
            onChange={(event) => setDraft(event.target.value)}
            onKeyDown={onEditorKey}
          />
        </div>
      );
    }
    switch (bodyCase) {
      case 'pdf':
        return <iframe className="viewer-iframe" src={convertFileSrc(path)} title={node.name} />;
      case 'html':
        return <iframe className="viewer-iframe" src={frameSrc(path)} title={node.name} sandbox="" />;
      case 'image':
        return (
          <div className="viewer-center viewer-image-wrap">
            <img src={convertFileSrc(path)} alt={node.name} />
          </div>
        );
      case 'audio':
        return (
          <div className="viewer-center">
            <div className="audio-card">
              <div className="audio-art">
                <IconMusicNote size={40} />
              </div>
              <div className="audio-name">{node.name}</div>
              <audio controls preload="metadata" src={convertMediaSrc(path)} />
            </div>
          </div>
        );
      case 'video':
        return (
          <div className="viewer-center">
            <video className="viewer-video" controls preload="metadata" src={convertMediaSrc(path)} />
          </div>
        );
      case 'unplayable-video':
        return (
          <div className="viewer-center">
            <div className="viewer-fallback">
              <IconVideo size={34} />
              <p>
                {ext.toUpperCase()} video can't preview here — the format isn't supported by the app's player.
              </p>
              <button className="btn primary" onClick={openExternally}>
                Open in your video player
              </button>
            </div>
          </div>
        );
      case 'docx':
        if (docHtml === null) return <div className="viewer-loading">Converting document…</div>;
        return <div className="doc-view" onClick={handleLinkClick} dangerouslySetInnerHTML={{ __html: docHtml }} />;
      case 'sheet':
        if (sheets === null) return <div className="viewer-loading">Reading spreadsheet…</div>;
        return (
          <>
            <div className="toolbar sheet-tabs">
              {sheets.map((sheet, i) => (
                <button
                  key={i}
                  className={i === sheetIndex ? 'btn sm primary' : 'btn sm'}
                  onClick={() => setSheetIndex(i)}
                >
                  {sheet.name}
                </button>
              ))}
            </div>
            {sheets[sheetIndex]?.note && <div className="viewer-note">{sheets[sheetIndex].note}</div>}
            <div
              className="sheet-view"
              onClick={handleLinkClick}
              dangerouslySetInnerHTML={{ __html: sheets[sheetIndex]?.html ?? '' }}
            />
          </>
        );
      case 'table':
      case 'markdown':
      case 'code':
        if (text === null) return <div className="viewer-loading">Loading…</div>;
        if (bodyCase === 'table') return <CsvTable text={text} ext={ext} />;
        if (bodyCase === 'markdown') return markdownMode === 'rendered' ? <MarkdownView text={text} /> : <RawText text={text} />;
        return <CodeView text={text} ext={ext} />;
      case 'none':
        return (
          <div className="viewer-center">
            <div className="viewer-fallback">
              <IconFile size={34} />
              <p>
                No in-app preview for <b>{ext ? `.${ext}` : 'this file'}</b> yet.
              </p>
              <button className="btn primary" onClick={openExternally}>
                Open in the default app
              </button>
            </div>
          </div>
        );
    }
  };

  const textActions = (): ReactNode => {
    if (!isText || text === null) return null;
    if (editing) {
      return (
        <>
          <button className="btn ghost sm" onClick={cancelEditing}>
            Cancel
          </button>
          <button className="btn primary sm" onClick={() => void save()} disabled={saveState === 'saving'}>
            {saveState === 'saving' ? 'Saving…' : 'Save'}
          </button>
        </>
      );
    }
    return (
      <>
        {saveState === 'saved' && <span className="viewer-saved">Saved ✓</span>}
        <button className="btn ghost sm" onClick={startEditing}>
          <IconPencil size={13} /> Edit
        </button>
      </>
    );
  };

  const BadgeIcon = meta.icon;
  return (
    <div className="viewer-frame">
      <div className="viewer-topbar">
        <button className="viewer-back" aria-label="Back to grid" onClick={onBack}>
          <IconChevronRight size={16} style={{ transform: 'rotate(180deg)' }} />
        </button>
        <span className="viewer-badge" style={{ color: meta.color, borderColor: badgeBorder(meta.color) }}>
          <BadgeIcon size={13} /> {meta.label}
        </span>
        <span className="viewer-filename">{node.name}</span>
        <span className="viewer-gap" />
        {isMarkdown && text !== null && !editing && (
          <div className="seg">
            <button className={markdownMode === 'rendered' ? 'on' : ''} onClick={() => setMarkdownMode('rendered')}>
              Rendered
            </button>
            <button className={markdownMode === 'raw' ? 'on' : ''} onClick={() => setMarkdownMode('raw')}>
              Raw
            </button>
          </div>
        )}
        {textActions()}
        <button className="btn ghost sm" title="Open in the default app" onClick={openExternally}>
          <IconExternal size={13} /> Open externally
        </button>
      </div>
      <div className="viewer-body">{body()}</div>
    </div>
  );
}

// The badge's border: its colour at alpha 0x55.
const badgeBorder = (color: string) => `color-mix(in srgb, ${color} ${((0x55 / 0xff) * 100).toFixed(1)}%, transparent)`;
