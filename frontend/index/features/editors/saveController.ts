// The editors' save cycle: "loading" until the read answers, then "dirty" on each change and a write once
// the changes pause. One write per file at a time; a write asked for meanwhile waits and takes the content
// current when it starts. "Saved" only when the written content is the current one.
import type { SaveState } from './editorProps';
import { failureText } from '../../shared/failureText';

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
    if (this.loaded && wanted) {
      // The content as it is now: the view that holds it is about to go.
      const last = this.options.snapshot();
      this.snapshot = () => last;
      const write = this.save();
      closingWrites.add(write);
      void write.then(() => closingWrites.delete(write));
    }
    this.closed = true;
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
        if (!this.closed) this.options.onError(failureText(error));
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
