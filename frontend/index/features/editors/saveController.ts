// The editors' save cycle: "loading" until the read answers, then "dirty" on each change and a write once
// the changes pause. One write per file at a time; a write asked for meanwhile waits and takes the content
// current when it starts. "Saved" only when the written content is the current one.
import type { SaveState } from './editorProps';
import { failureText } from '../../shared/failureText';
import { OUTSIDE_CHANGE, forgetDiskText, settledOutsideText } from './diskText';

// When closing writes: `changed` once a change has been made since the editor opened (even if saved),
// `dirty` only when the content differs from what was last written.
export type CloseWrite = 'changed' | 'dirty';

export type SaveOptions<T> = {
  path: string;
  delayMs: number;
  closeWrite: CloseWrite;
  snapshot: () => T;
  write: (path: string, value: T) => Promise<void>;
  onState: (state: SaveState) => void;
  onError: (text: string) => void;
  // Brings into the content what the view still holds apart from it (text being typed), before a flush.
  takePending?: () => void;
  // Opens the file afresh in a new editor, this one gone without a last write.
  reload?: () => void;
  // The file changed on disk while this editor holds unsaved edits (true), or no longer differs (false).
  onOutsideChange?: (standing: boolean) => void;
};

const fileQueues = new Map<string, Promise<void>>();

// Runs `run` after every write of `path` asked for before it has settled.
function queueWrite(path: string, run: () => Promise<void>): Promise<void> {
  const previous = fileQueues.get(path) ?? Promise.resolve();
  const result = previous.then(run);
  const tail = result.catch(() => {});
  fileQueues.set(path, tail);
  void tail.then(() => {
    if (fileQueues.get(path) === tail) fileQueues.delete(path);
  });
  return result;
}

const liveControllers = new Set<SaveController<unknown>>();
const closingWrites = new Set<Promise<void>>();

export class SaveController<T> {
  private state: SaveState = 'loading';
  private loaded = false;
  private writable = true;
  private closed = false;
  private everChanged = false;
  private version = 0;
  private savedVersion = 0;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private queued: Promise<void> | null = null;

  private snapshot: () => T;

  constructor(private readonly options: SaveOptions<T>) {
    this.snapshot = options.snapshot;
    this.open();
  }

  // Mounted again (a development remount) after a close that found nothing to write.
  open(): void {
    this.closed = false;
    liveControllers.add(this as SaveController<unknown>);
  }

  // The read has answered. A file that could not be read is never written while this editor is open.
  markLoaded(writable: boolean): void {
    this.loaded = true;
    this.writable = writable;
    this.setState('saved');
  }

  changed(): void {
    if (!this.loaded || this.closed) return;
    this.version += 1;
    this.everChanged = true;
    this.setState('dirty');
    this.clearTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.save();
    }, this.options.delayMs);
  }

  get isDirty(): boolean {
    return this.version !== this.savedVersion;
  }

  // Writes what is pending now (the window is closing); settles when that write has.
  flush(): Promise<void> {
    this.options.takePending?.();
    this.clearTimer();
    if (!this.loaded || !this.isDirty) return this.queued ?? Promise.resolve();
    return this.save();
  }

  // The editor leaves the page: a last write as `closeWrite` says, still made after the view has gone.
  close(): void {
    if (this.closed) return;
    this.clearTimer();
    liveControllers.delete(this as SaveController<unknown>);
    const wanted = this.options.closeWrite === 'changed' ? this.everChanged : this.isDirty;
    let write = this.queued ?? Promise.resolve();
    if (this.loaded && wanted) {
      // The content as it is now: the view that holds it is about to go.
      const last = this.options.snapshot();
      this.snapshot = () => last;
      const closing = this.save();
      closingWrites.add(closing);
      void closing.then(() => closingWrites.delete(closing));
      write = closing;
    }
    this.closed = true;
    void write.then(() => this.forgetUnlessOpen());
  }

  // A change on disk: reloaded when nothing here is unsaved, else the edits stay and are not written over it.
  async checkDisk(): Promise<void> {
    if (!this.loaded || !this.writable || this.closed) return;
    const text = await settledOutsideText(this.options.path);
    if (this.closed) return;
    if (text === null) this.options.onOutsideChange?.(false);
    else if (!this.isDirty && this.timer === null && this.queued === null) this.reload();
    else this.options.onOutsideChange?.(true);
  }

  // The file opened afresh; what this editor holds is dropped, nothing written.
  reload(): void {
    if (this.closed) return;
    this.clearTimer();
    this.closed = true;
    liveControllers.delete(this as SaveController<unknown>);
    this.options.reload?.();
  }

  private forgetUnlessOpen() {
    const path = this.options.path;
    if (![...liveControllers].some((controller) => controller.options.path === path)) forgetDiskText(path);
  }

  // A write that has not started yet takes the content current when it starts, so it serves every later ask.
  private save(): Promise<void> {
    if (!this.writable) return Promise.resolve();
    if (this.queued) return this.queued;
    const run = async () => {
      this.queued = null;
      const version = this.version;
      this.setState('saving');
      try {
        await this.options.write(this.options.path, this.snapshot());
        this.savedVersion = Math.max(this.savedVersion, version);
        this.setState(this.isDirty ? 'dirty' : 'saved');
      } catch (error) {
        this.setState('dirty');
        if (this.closed) return;
        if (error === OUTSIDE_CHANGE) this.options.onOutsideChange?.(true);
        else this.options.onError(failureText(error));
      }
    };
    const queued = queueWrite(this.options.path, run);
    this.queued = queued;
    return queued;
  }

  private setState(state: SaveState) {
    this.state = state;
    if (!this.closed) this.options.onState(state);
  }

  private clearTimer() {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  get current(): SaveState {
    return this.state;
  }
}

// Every open editor's pending save written, and every closing editor's last write settled.
export async function flushEditors(): Promise<void> {
  await Promise.all([...[...liveControllers].map((controller) => controller.flush()), ...closingWrites]);
}
