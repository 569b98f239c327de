// The Documents tab: browse the workspace, create, import, rename, recycle and open its files.
import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { useConfig } from '../../shared/configContext';
import { EditorView } from '../../features/editors/EditorView';
import { EDITOR_EXTS, newDoc, newGraph, newSlides, serializeJsonDoc } from '../../features/editors/formats';
import { backendApi, type FileEntry } from '../../shared/backendApi';
import { getCurrentWebview, openDialog, openPath } from '../../shared/desktop';
import { FaultBoundary } from '../../shared/FaultBoundary';
import { IconChevronRight, IconFolder, IconPlus, IconUpload } from '../../shared/icons';
import { failureText } from '../../shared/failureText';
import { joinPath } from '../../shared/joinPath';
import { useToast } from '../../shared/useToast';
import { reloadWorkspaceTree, watchWorkspaceTree } from '../../shared/workspaceTree';
import { ContextMenu, type ContextAction } from './ContextMenu';
import { customFolderIcon } from './customFolderIcon';
import { FileGrid, FolderTile } from './DocTiles';
import { FolderIconPicker } from './FolderIconPicker';
import { rebuildFolderPath } from './folderPath';
import { NamePrompt } from './NamePrompt';
import { NewMenu, type NewItem } from './NewMenu';
import { Overview, overviewStats } from './Overview';
import { templateName } from './templateName';
import { FileViewer } from './viewer/FileViewer';

type Prompt = { kind: 'newfolder' } | { kind: 'newfile' } | { kind: 'rename'; entry: FileEntry };
type MenuAt = { entry: FileEntry; x: number; y: number };

// How long the tab's toast shows.
const TOAST_MS = 2600;

const addedText = (count: number) => `Added ${count} item${count === 1 ? '' : 's'}`;
const childRel = (parent: string, name: string) => (parent ? `${parent}/${name}` : name);

export function DocumentsTab() {
  const { config, refresh } = useConfig();
  const workspaceDir = config?.workspaceDir ?? '';
  const folderIcons = config?.folderIcons;

  const [tree, setTree] = useState<FileEntry[]>([]);
  const [path, setPath] = useState<FileEntry[]>([]);
  const [openFile, setOpenFile] = useState<FileEntry | null>(null);
  const [dragging, setDragging] = useState(false);
  const [newMenuOpen, setNewMenuOpen] = useState(false);
  const [menu, setMenu] = useState<MenuAt | null>(null);
  const [iconFolder, setIconFolder] = useState<FileEntry | null>(null);
  const [prompt, setPrompt] = useState<Prompt | null>(null);
  const { message: toast, show } = useToast(TOAST_MS);
  const showError = useCallback((error: unknown) => show(failureText(error)), [show]);

  const currentFolderRel = path.length > 0 ? path[path.length - 1].rel_path : '';
  // The drop handler is installed once, so it reads the folder shown through this reference.
  const folderRef = useRef(currentFolderRel);
  folderRef.current = currentFolderRel;

  // After the page's own changes; the new tree reaches the watcher below. A failed listing is logged there.
  const reloadTree = useCallback(async () => {
    await reloadWorkspaceTree().catch(() => {});
  }, []);

  useEffect(
    () =>
      watchWorkspaceTree((next) => {
        setTree(next);
        setPath((old) => (old.length > 0 ? rebuildFolderPath(next, old) : old));
      }, console.error),
    [],
  );

  const importInto = useCallback(
    async (relDest: string, paths: string[]) => {
      try {
        const added = await backendApi.importPaths(relDest, paths);
        show(addedText(added.length));
        await reloadTree();
      } catch (error) {
        showError(error);
      }
    },
    [reloadTree, show, showError],
  );

  useEffect(() => {
    const stop = getCurrentWebview().onDragDropEvent((event) => {
      if (event.type === 'enter' || event.type === 'over') setDragging(true);
      else if (event.type === 'leave') setDragging(false);
      else {
        setDragging(false);
        void importInto(folderRef.current, event.paths);
      }
    });
    return () => void stop.then((unlisten) => unlisten());
  }, [importInto]);

  useEffect(() => {
    const closeMenus = () => {
      setMenu(null);
      setNewMenuOpen(false);
    };
    window.addEventListener('click', closeMenus);
    return () => window.removeEventListener('click', closeMenus);
  }, []);

  const shown = useMemo(() => (path.length > 0 ? (path[path.length - 1].children ?? []) : tree), [path, tree]);
  const folders = useMemo(() => shown.filter((entry) => entry.is_dir), [shown]);
  const files = useMemo(() => shown.filter((entry) => !entry.is_dir), [shown]);
  const stats = useMemo(() => overviewStats(shown, folders), [shown, folders]);

  const run = async (command: () => Promise<unknown>) => {
    try {
      await command();
      await reloadTree();
    } catch (error) {
      showError(error);
    }
  };

  const createTemplateFile = async (ext: string, text: string, base: string) => {
    setNewMenuOpen(false);
    const parent = currentFolderRel;
    const name = templateName(
      base,
      ext,
      files.map((file) => file.name),
    );
    try {
      await backendApi.createTextFile(parent, name, text);
      await reloadTree();
      const relPath = childRel(parent, name);
      setOpenFile({ name, rel_path: relPath, is_dir: false, ext, size: 0, modified: null, children: null });
    } catch (error) {
      showError(error);
    }
  };

  const importByDialog = async () => {
    const parent = currentFolderRel;
    let picked: string | string[] | null;
    try {
      picked = await openDialog({ multiple: true, title: 'Add files to this folder' });
    } catch (error) {
      return showError(error);
    }
    if (picked === null || (Array.isArray(picked) && picked.length === 0)) return;
    await importInto(parent, Array.isArray(picked) ? picked : [picked]);
  };

  const chooseNew = (item: NewItem) => {
    setNewMenuOpen(false);
    if (item === 'document') void createTemplateFile('qvdoc', serializeJsonDoc(newDoc()), 'Document');
    else if (item === 'slideshow') void createTemplateFile('qvslides', serializeJsonDoc(newSlides()), 'Slideshow');
    else if (item === 'graph') void createTemplateFile('qvgraph', serializeJsonDoc(newGraph()), 'Graph');
    else if (item === 'markdown') void createTemplateFile('md', '# Untitled\n\n', 'Notes');
    else if (item === 'folder') setPrompt({ kind: 'newfolder' });
    else if (item === 'textfile') setPrompt({ kind: 'newfile' });
    else void importByDialog();
  };

  const open = useCallback((entry: FileEntry) => {
    if (entry.is_dir) setPath((old) => [...old, entry]);
    else setOpenFile(entry);
  }, []);

  const moveToRecycleBin = async (entry: FileEntry) => {
    try {
      await backendApi.trashEntry(entry.rel_path);
      await reloadTree();
      show(`Moved “${entry.name}” to the Recycle Bin`);
    } catch (error) {
      showError(error);
    }
  };

  const chooseFromMenu = (entry: FileEntry, action: ContextAction) => {
    setMenu(null);
    if (action === 'open') open(entry);
    else if (action === 'rename') setPrompt({ kind: 'rename', entry });
    else if (action === 'icon') setIconFolder(entry);
    else if (action === 'external') openPath(joinPath(workspaceDir, entry.rel_path)).catch(() => {});
    else void moveToRecycleBin(entry);
  };

  const submitPrompt = (current: Prompt, name: string) => {
    setPrompt(null);
    const parent = currentFolderRel;
    if (current.kind === 'newfolder') void run(() => backendApi.createDir(parent, name));
    else if (current.kind === 'newfile') void run(() => backendApi.createTextFile(parent, name));
    else void run(() => backendApi.renameEntry(current.entry.rel_path, name));
  };

  const pickIcon = async (folder: FileEntry, emoji: string | null) => {
    try {
      await backendApi.setFolderIcon(folder.rel_path, emoji === null ? null : { kind: 'emoji', value: emoji });
      await refresh();
      setIconFolder(null);
    } catch (error) {
      // The dialog stays open.
      console.error(error);
    }
  };

  const openMenu = useCallback((entry: FileEntry, event: MouseEvent) => {
    event.preventDefault();
    setMenu({ entry, x: event.clientX, y: event.clientY });
  }, []);

  const closeFile = () => {
    setOpenFile(null);
    void reloadTree();
  };

  const dropOverlay = dragging && (
    <div className="drop-overlay">
      <IconUpload size={40} />
      <span>
        Drop to add to <b>{path.length > 0 ? path[path.length - 1].name : 'Home'}</b>
      </span>
    </div>
  );

  const overlays = (
    <>
      {menu && <ContextMenu {...menu} onChoose={(action) => chooseFromMenu(menu.entry, action)} />}
      {prompt && (
        <NamePrompt
          key={prompt.kind === 'rename' ? `rename:${prompt.entry.rel_path}` : prompt.kind}
          {...promptText(prompt)}
          onSubmit={(name) => submitPrompt(prompt, name)}
          onCancel={() => setPrompt(null)}
        />
      )}
      {iconFolder && (
        <FolderIconPicker
          folder={iconFolder}
          current={customFolderIcon(folderIcons, iconFolder.rel_path)}
          onPick={(emoji) => void pickIcon(iconFolder, emoji)}
          onClose={() => setIconFolder(null)}
        />
      )}
      {toast !== null && <div className="doc-toast">{toast}</div>}
    </>
  );

  if (openFile) {
    const isEditor = EDITOR_EXTS.has(openFile.ext);
    return (
      <div className={`panel doc-panel ${isEditor ? 'doc-open-editor' : 'doc-open-viewer'}${dragging ? ' drag-active' : ''}`}>
        {isEditor ? (
          <EditorView key={openFile.rel_path} node={openFile} workspaceDir={workspaceDir} onBack={closeFile} />
        ) : (
          <FaultBoundary key={openFile.rel_path} what="The viewer">
            <FileViewer node={openFile} workspaceDir={workspaceDir} onBack={closeFile} />
          </FaultBoundary>
        )}
        {dropOverlay}
        {overlays}
      </div>
    );
  }

  return (
    <div className={`panel doc-panel${dragging ? ' drag-active' : ''}`}>
      <div className="panel-header">
        <div className="panel-title-row">
          <div>
            <div className="panel-eyebrow">
              <IconFolder size={12} /> Documents
            </div>
            <h2 className="panel-title">Browse</h2>
          </div>
          <div className="doc-actions" data-tour="doc-actions">
            <div className="newmenu-wrap">
              <button
                className="btn primary"
                onClick={(event) => {
                  event.stopPropagation();
                  setMenu(null);
                  setNewMenuOpen((isOpen) => !isOpen);
                }}
              >
                <IconPlus size={13} /> New
              </button>
              {newMenuOpen && <NewMenu onChoose={chooseNew} />}
            </div>
          </div>
        </div>
        <nav className="breadcrumbs">
          <button className="crumb" onClick={() => setPath([])}>
            Home
          </button>
          {path.map((folder, i) => (
            <span key={folder.rel_path} className="crumb-step">
              <IconChevronRight size={11} className="crumb-sep" />
              <button className="crumb" onClick={() => setPath((old) => old.slice(0, i + 1))}>
                {folder.name}
              </button>
            </span>
          ))}
        </nav>
      </div>
      <div className="doc-scroll" data-tour="doc-grid">
        {shown.length === 0 ? (
          <div className="doc-empty doc-empty-folder">
            <IconFolder size={34} />
            <span>
              This folder is empty. Drag files in, or use <b>New</b>.
            </span>
          </div>
        ) : (
          <>
            {folders.length > 0 && (
              <section>
                <div className="grid-section-label">Folders</div>
                <div className="doc-grid-big">
                  {folders.map((folder, i) => (
                    <FolderTile
                      key={folder.rel_path}
                      folder={folder}
                      index={i}
                      emoji={customFolderIcon(folderIcons, folder.rel_path)}
                      onOpen={open}
                      onMenu={openMenu}
                    />
                  ))}
                </div>
              </section>
            )}
            {files.length > 0 && (
              <section className={folders.length > 0 ? 'doc-files-after' : undefined}>
                <div className="grid-section-label">Files</div>
                <FileGrid files={files} onOpen={open} onMenu={openMenu} />
              </section>
            )}
            <section className="doc-overview-section">
              <div className="grid-section-label">Overview</div>
              <Overview stats={stats} />
            </section>
          </>
        )}
      </div>
      {dropOverlay}
      {overlays}
    </div>
  );
}

function promptText(prompt: Prompt) {
  if (prompt.kind === 'newfolder') return { title: 'New folder', initial: '', action: 'Create' };
  if (prompt.kind === 'newfile') return { title: 'New text file', initial: '', action: 'Create' };
  return { title: `Rename “${prompt.entry.name}”`, initial: prompt.entry.name, action: 'Rename' };
}
