import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import * as desktop from '../../shared/desktop';
import { CLAUDE_INSTALL_COMMAND } from './claudeCode';
import { ClaudeCodeHelp } from './ClaudeCodeHelp';

const opened: string[] = [];
beforeEach(() => {
  vi.spyOn(desktop, 'openUrl').mockImplementation(async (url) => {
    opened.push(url);
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function show() {
  const runs: string[] = [];
  const onClose = vi.fn();
  render(<ClaudeCodeHelp onRun={(c) => runs.push(c)} onClose={onClose} />);
  return { runs, onClose };
}

describe('ClaudeCodeHelp', () => {
  test('the run buttons hand over the install command, then "claude"; the modal stays', () => {
    const { runs, onClose } = show();
    screen.getAllByText('Run in terminal').forEach((b) => fireEvent.click(b));
    expect(runs).toEqual([CLAUDE_INSTALL_COMMAND, 'claude']);
    expect(onClose).not.toHaveBeenCalled();
  });

  test('"Copy" reads "Copied" for 1500 ms after a successful write; a failure changes nothing', async () => {
    vi.useFakeTimers();
    const writeText = vi.fn(async () => {});
    vi.stubGlobal('navigator', { clipboard: { writeText } });
    show();
    await act(async () => fireEvent.click(screen.getByText('Copy')));
    expect(writeText).toHaveBeenCalledWith(CLAUDE_INSTALL_COMMAND);
    expect(screen.getByText('Copied')).toBeTruthy();
    act(() => vi.advanceTimersByTime(1500));
    expect(screen.getByText('Copy')).toBeTruthy();
    writeText.mockRejectedValueOnce(new Error('denied'));
    await act(async () => fireEvent.click(screen.getByText('Copy')));
    expect(screen.getByText('Copy')).toBeTruthy();
  });

  test('"Done" and the backdrop close it; a click inside does not', () => {
    const { onClose } = show();
    fireEvent.click(screen.getByText('Get Claude Code'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText('Done'));
    fireEvent.click(document.querySelector('.modal-scrim')!);
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  test('the links open through the opener', async () => {
    show();
    await act(async () => fireEvent.click(screen.getByText('nodejs.org/en/download →')));
    await act(async () => fireEvent.click(screen.getByText('Full docs →')));
    expect(opened).toEqual(['https://nodejs.org/en/download', 'https://docs.anthropic.com/en/docs/claude-code/overview']);
  });
});
