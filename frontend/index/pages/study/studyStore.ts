// Saving one change to study.json over what the file holds now, so sets another program added are kept
// and a file that does not read as study data is never written over.
import { backendApi } from '../../shared/backendApi';
import { failureText } from '../../shared/failureText';
import { asStudySets, type StudySets } from './studySets';

export const unsavedSetLine = (reason: string) => `This set couldn't be saved: ${reason}.`;
const UNREADABLE = "study.json couldn't be read";

// What a change came to: the data as written, or why nothing was written.
export type SaveResult = { saved: StudySets; failure: null } | { saved: null; failure: string };

export async function readStudySets(): Promise<StudySets | null> {
  try {
    return asStudySets(await backendApi.readData<unknown>('study'));
  } catch {
    return null;
  }
}

// Reads the file again and writes `change` of it; answers what was written, or why nothing was: the file
// could not be read as study data, or the back end refused the write.
export async function saveStudyChange(change: (data: StudySets) => StudySets): Promise<SaveResult> {
  const stored = await readStudySets();
  if (!stored) return { saved: null, failure: UNREADABLE };
  const next = change(stored);
  try {
    await backendApi.writeData('study', next);
  } catch (error) {
    return { saved: null, failure: failureText(error) };
  }
  return { saved: next, failure: null };
}
