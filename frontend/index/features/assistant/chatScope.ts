// What the assistant works with: every class folder, one class folder, or none.
import type { FileEntry } from '../../shared/backendApi';

export type ChatScope = { kind: 'all' } | { kind: 'class'; cls: FileEntry } | { kind: 'none' };

export function scopeLabel(scope: ChatScope): string {
  if (scope.kind === 'all') return 'All classes';
  if (scope.kind === 'class') return scope.cls.name;
  return 'Just chat';
}
