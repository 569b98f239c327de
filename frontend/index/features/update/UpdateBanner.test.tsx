import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import * as desktop from '../../shared/desktop';
import { UpdateBanner } from './UpdateBanner';

// The shell's answers, set per test: each call takes the next step of its list.
const shell = {
  check: [] as Array<() => Promise<{ version: string; downloadAndInstall: () => Promise<void> } | null>>,
  installs: [] as Array<() => Promise<void>>,
  relaunches: [] as Array<() => Promise<void>>,
  calls: [] as string[],
};
beforeEach(() => {
  vi.spyOn(desktop, 'checkUpdate').mockImplementation(() => {
    shell.calls.push('check');
    return shell.check.shift()!();
  });
  vi.spyOn(desktop, 'relaunch').mockImplementation(() => {
    shell.calls.push('relaunch');
    return shell.relaunches.shift()!();
  });
  vi.spyOn(desktop, 'openUrl').mockImplementation(async (url) => {
    shell.calls.push(`open ${url}`);
  });
});

const offer = (version: string) => async () => ({
  version,
  downloadAndInstall: () => {
    shell.calls.push('install');
    return shell.installs.shift()!();
  },
});
const fail = (text: string) => async () => {
  throw text;
};
const ok = async () => {};

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  Object.assign(shell, { check: [], installs: [], relaunches: [], calls: [] });
});

async function mount() {
  const view = render(<UpdateBanner />);
  await act(async () => {});
  return view;
}

describe('UpdateBanner', () => {
  test.each([
    ['no update', async () => null],
    ['a failed check', fail('no server')],
  ])('%s: nothing rendered, nothing reported', async (_, answer) => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    shell.check = [answer];
    const { container } = await mount();
    expect(container.innerHTML).toBe('');
    expect(logged).not.toHaveBeenCalled();
  });

  test('an answer that comes after the banner was removed is dropped', async () => {
    let answer: (update: null) => void = () => {};
    shell.check = [() => new Promise((r) => (answer = r))];
    const logged = vi.spyOn(console, 'error');
    const { unmount } = render(<UpdateBanner />);
    unmount();
    await act(async () => answer(null));
    expect(logged).not.toHaveBeenCalled();
  });

  test('the offered version is text, not markup', async () => {
    shell.check = [offer('<img src=x onerror=alert(1)>0.9.0')];
    const { container } = await mount();
    expect(container.querySelector('img')).toBeNull();
    expect(container.querySelector('b')!.textContent).toBe('<img src=x onerror=alert(1)>0.9.0');
  });

  test('"Update & restart" installs, then restarts; the button reads "installing…" meanwhile', async () => {
    let installed: () => void = () => {};
    shell.check = [offer('0.4.2')];
    shell.installs = [() => new Promise<void>((r) => (installed = r))];
    shell.relaunches = [ok];
    await mount();
    expect(screen.getByRole('status').textContent).toBe('Quorvella 0.4.2 is availableUpdate & restart✕');
    fireEvent.click(screen.getByText('Update & restart'));
    const working = screen.getByText('installing…') as HTMLButtonElement;
    expect(working.disabled).toBe(true);
    await act(async () => installed());
    expect(shell.calls).toEqual(['check', 'install', 'relaunch']);
  });

  test.each([
    ['the download or install', [fail('the update was refused')], []],
    ['the restart', [ok], [fail('restart refused')]],
  ])('a failure of %s: the console line, the error phase, and "Try again" repeats both steps', async (_, installs, relaunches) => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    shell.check = [offer('0.4.2')];
    shell.installs = [...installs, ok];
    shell.relaunches = [...relaunches, ok];
    await mount();
    await act(async () => fireEvent.click(screen.getByText('Update & restart')));
    expect(logged).toHaveBeenCalledWith('update download/install failed:', expect.stringMatching(/refused/));
    expect(screen.getByRole('status').textContent).toContain('Quorvella 0.4.2 is available — download failed');
    expect(screen.queryByText('Update & restart')).toBeNull();
    fireEvent.click(screen.getByText('Download from the site instead'));
    await act(async () => fireEvent.click(screen.getByText('Try again')));
    expect(shell.calls.filter((c) => c.startsWith('open'))).toEqual(['open https://quorvella.app/#download']);
    expect(shell.calls.filter((c) => c === 'relaunch')).toHaveLength(1 + relaunches.length);
  });

  test('"✕" forgets the update in any phase; there is no second check', async () => {
    shell.check = [offer('0.4.2')];
    shell.installs = [() => new Promise<void>(() => {})];
    const { container } = await mount();
    fireEvent.click(screen.getByText('Update & restart'));
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
    expect(container.innerHTML).toBe('');
    expect(shell.calls).toEqual(['check', 'install']);
  });
});
