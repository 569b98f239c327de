import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, test } from 'vitest';
import { StudyPrompt } from '../index/pages/study/studyPrompt';
import { appVersion, openPage, startHost, testBed } from './harness';

const fakes = resolve(__dirname, '../../tests/fakes');
const POLL = { timeout: 15_000, interval: 50 };

let workspace: string;
let tool: string;

const bed = testBed();

const questions = [0, 1, 2].map((i) => ({
  question: `Which organelle ${i}?`,
  choices: ['Nucleus', 'Ribosome', 'Golgi', 'Vacuole'],
  correctIndex: i,
  explanation: `Reason ${i}`,
}));

// The fake tool's behaviour: files in its folder (see tests/fakes/claude).
const behave = (files: Record<string, string>) => {
  for (const name of ['stdout', 'stderr', 'exit', 'delay']) rmSync(join(tool, name), { force: true });
  for (const [name, contents] of Object.entries(files)) writeFileSync(join(tool, name), contents);
};
const studyFile = () => join(workspace, '.quorvella', 'study.json');
const stored = () => JSON.parse(readFileSync(studyFile(), 'utf8'));

async function openStudy(options: { toolOnPath?: boolean; terminalNoticeSeen?: boolean } = {}): Promise<Page> {
  bed.root = mkdtempSync('/var/tmp/quorvella-e2e-study-');
  workspace = join(bed.root, 'School');
  tool = join(bed.root, 'tool');
  mkdirSync(join(workspace, 'Bio', 'Week 1'), { recursive: true });
  mkdirSync(join(workspace, 'Art'), { recursive: true });
  mkdirSync(join(workspace, '.quorvella'), { recursive: true });
  mkdirSync(tool);
  writeFileSync(join(workspace, 'Bio', 'notes.md'), '# Cells\n');
  writeFileSync(join(workspace, 'Bio', 'Week 1', 'cells.md'), 'Mitochondria.\n');
  const searchPath = options.toolOnPath === false ? '/usr/bin:/bin' : `${fakes}:${process.env.PATH}`;
  bed.host = await startHost({
    config: { setupComplete: true, tutorialComplete: true, lastSeenVersion: appVersion, workspaceDir: workspace, terminalEnabled: true,
      terminalNoticeSeen: options.terminalNoticeSeen ?? false },
    env: { PATH: searchPath, QV_FAKE_TOOL_DIR: tool },
  });
  const { page } = await openPage(bed.browser, bed.host);
  await page.getByRole('button', { name: 'Study', exact: true }).click();
  return page;
}

const button = (page: Page, name: string) => page.locator('.tab-page.active').getByRole('button', { name, exact: true });

async function chooseQuizOnBio(page: Page, comments = '') {
  await page.locator('.tab-page.active .study-big-card', { hasText: 'Quiz' }).click();
  await button(page, 'Bio').click();
  await page.locator('.study-file-chip', { hasText: 'notes.md' }).click();
  await page.locator('.study-file-chip', { hasText: 'notes.md' }).click();
  await button(page, 'Continue (2 selected)').click();
  await page.locator('.study-comments').fill(comments);
}

describe('the Study tab with the Claude Code tool', () => {
  test('a quiz is generated from the exact prompt, stored in key order, played and scored', async () => {
    const page = await openStudy();
    behave({ stdout: `Here it is:\n\`\`\`json\n${JSON.stringify({ questions })}\n\`\`\`\nGood luck!` });
    await chooseQuizOnBio(page, '  make it harder ');
    await button(page, 'Generate Quiz').click();
    await page.getByText('Question 1 of 3').waitFor();

    // notes.md toggled off and on moved behind the Week 1 file.
    const prompt = StudyPrompt('Bio', ['Bio/Week 1/cells.md', 'Bio/notes.md'], '  make it harder ', 'quiz');
    expect(readFileSync(join(tool, 'input.bin'), 'utf8')).toBe(prompt);
    expect(JSON.parse(readFileSync(join(tool, 'record.json'), 'utf8')).folder).toBe(workspace);
    const [set] = stored().Bio;
    expect(Object.keys(set)).toEqual(['className', 'classRel', 'createdAt', 'id', 'kind', 'questions', 'sources']);
    expect(Object.keys(set.questions[0])).toEqual(['choices', 'correctIndex', 'explanation', 'question']);
    expect(set.sources).toEqual(['Bio/Week 1/cells.md', 'Bio/notes.md']);

    for (const [i, q] of questions.entries()) {
      await button(page, q.choices[q.correctIndex]).click();
      await button(page, 'Check').click();
      if (i < 2) await button(page, 'Next').click();
    }
    await page.getByText('Score: 3 / 3').waitFor();
    await expect.poll(() => stored().Bio[0].lastScore, POLL).toEqual({ correct: 3, total: 3 });
  });

  test('recent sets reopen and delete; a run ending after "Start over" keeps a delete made meanwhile', async () => {
    const page = await openStudy();
    const old = (id: string, createdAt: number) => ({
      id,
      kind: 'flashcards',
      createdAt,
      className: 'Bio',
      classRel: 'Bio',
      sources: ['Bio/notes.md'],
      cards: [{ front: `Term ${id}`, back: 'Definition' }],
    });
    await bed.host!.invoke('write_data_json', { name: 'study', data: { Bio: [old('b', 2), old('a', 1)] } });
    await page.reload();
    await page.getByRole('button', { name: 'Study', exact: true }).click();
    await expect.poll(() => page.locator('.study-set-row').count(), POLL).toBe(2);
    expect(await page.locator('.study-set-line').first().textContent()).toBe('Bio · 1 cards');

    behave({ stdout: JSON.stringify({ questions }), delay: '5' });
    await chooseQuizOnBio(page);
    await button(page, 'Generate Quiz').click();
    await page.getByRole('progressbar').waitFor();
    // The run is a job of its own: other commands answer while it lasts.
    expect((await bed.host!.invoke<unknown[]>('list_files')).length).toBe(2);
    expect(await page.getByRole('progressbar').count()).toBe(1);
    await button(page, 'Start over').click();
    await page.locator('.study-set-row').filter({ hasText: 'Flashcards' }).last().getByRole('button', { name: 'Delete set' }).click();
    await expect.poll(() => stored().Bio.map((s: { id: string }) => s.id), POLL).toEqual(['b']);
    await page.getByText('Question 1 of 3').waitFor({ timeout: 15_000 });
    expect(stored().Bio.map((s: { id: string }) => s.id).slice(1)).toEqual(['b']);

    await button(page, '← start over').click();
    await page.locator('.study-set-row', { hasText: 'Flashcards' }).getByRole('button').first().click();
    await page.getByText('Term b').waitFor();
  });

  test('a tool error keeps everything chosen; a damaged study.json is never written over', async () => {
    const page = await openStudy();
    writeFileSync(studyFile(), '{"Bio": [broken');
    behave({ stderr: '\n  Invalid API key  \n', exit: '1' });
    await chooseQuizOnBio(page, 'chapter 3');
    await button(page, 'Generate Quiz').click();
    await page.locator('.study-error', { hasText: 'Invalid API key' }).waitFor();
    expect(await page.locator('.study-comments').inputValue()).toBe('chapter 3');

    behave({ stdout: JSON.stringify({ questions }) });
    await button(page, 'Generate Quiz').click();
    await page.getByText('Question 1 of 3').waitFor();
    await page.getByText("This set couldn't be saved: study.json couldn't be read.").waitFor();
    expect(readFileSync(studyFile(), 'utf8')).toBe('{"Bio": [broken');
  });

  test("the header stands as far in from the panel's border as the Terminal's", async () => {
    const page = await openStudy({ terminalNoticeSeen: true });
    await page.getByText('Quiz or Flashcards?').waitFor();
    // Where the header's avatar sits inside the shown panel.
    const inset = () =>
      page.locator('.tab-page.active .panel').evaluate((panel) => {
        const outer = panel.getBoundingClientRect();
        const avatar = panel.querySelector('.agents-header .agents-avatar')!.getBoundingClientRect();
        return { left: avatar.left - outer.left, top: avatar.top - outer.top };
      });
    const study = await inset();
    await page.getByRole('button', { name: 'Terminal', exact: true }).click();
    await page.locator('.tab-page.active .agents-header').waitFor();
    expect(study).toEqual(await inset());
    expect(study.left).toBeGreaterThanOrEqual(18);
  });

  test('a missing tool shows why and opens the help', async () => {
    const page = await openStudy({ toolOnPath: false });
    await chooseQuizOnBio(page);
    await button(page, 'Generate Quiz').click();
    await page
      .locator('.study-error', { hasText: "couldn't start Claude Code: No such file or directory (os error 2)" })
      .waitFor();
    await page.locator('.cc-help').waitFor();
  });
});
