// @vitest-environment node
// Saving a change to study.json: what was written, or why nothing was.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { backendApi } from '../../shared/backendApi';
import { saveStudyChange } from './studyStore';
import type { StudySets } from './studySets';

const store = { stored: '{}' as string, refusal: null as string | null, written: [] as unknown[] };
beforeEach(() => {
  vi.spyOn(backendApi, 'readData').mockImplementation(async () => JSON.parse(store.stored));
  vi.spyOn(backendApi, 'writeData').mockImplementation(async (_name, data) => {
    if (store.refusal) throw new Error(store.refusal);
    store.written.push(data);
    return null;
  });
});
afterEach(() => {
  vi.restoreAllMocks();
});

const added: StudySets = { Bio: [{ id: 'a', kind: 'quiz', createdAt: 1, className: 'Bio', classRel: 'Bio', sources: [] }] };

describe('saveStudyChange', () => {
  it.each([
    ['a write the back end takes', '{}', null, { saved: added, failure: null }, 1],
    ['a write the back end refuses', '{}', 'No space left on device (os error 28)', { saved: null, failure: 'No space left on device (os error 28)' }, 0],
    ['a file that is not study data', '"text"', null, { saved: null, failure: "study.json couldn't be read" }, 0],
  ])('%s', async (_name, stored, refusal, result, writes) => {
    store.stored = stored;
    store.refusal = refusal;
    store.written = [];
    expect(await saveStudyChange((data) => ({ ...data, ...added }))).toEqual(result);
    expect(store.written).toHaveLength(writes);
  });
});
