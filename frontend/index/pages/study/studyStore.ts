// Saving one change to study.json over what the file holds now, so sets another program added are kept
// and a file that does not read as study data is never written over.
import { backendApi } from '../../shared/backendApi';
import { asStudySets, type StudySets } from './studySets';

export const UNSAVED_SET_LINE = "This set couldn't be saved: study.json couldn't be read.";

export async function readStudySets(): Promise<StudySets | null> {
  try {
    return asStudySets(await backendApi.readData<unknown>('study'));
  } catch {
    return null;
  }
}

// Reads the file again and writes `change` of it; answers what was written (a failed write is ignored),
// or null when the file could not be read as study data and nothing was written.
export async function saveStudyChange(change: (data: StudySets) => StudySets): Promise<StudySets | null> {
  const stored = await readStudySets();
  if (!stored) return null;
  const next = change(stored);
  try {
    await backendApi.writeData('study', next);
  } catch {
    // The set stays shown; it is lost when the data is next read.
  }
  return next;
}
