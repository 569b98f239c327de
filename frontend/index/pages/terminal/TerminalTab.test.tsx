import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, test, vi } from 'vitest';
import type { ReactNode } from 'react';
import type { Config } from '../../shared/config';
import type { TerminalSessionProps } from './TerminalSession';

// Sessions stand in as plain elements; each registers a handle that records what it is sent.
const sent: Array<[number, string]> = [];
const sessions = new Map<number, TerminalSessionProps>();
vi.mock('./TerminalSession', async () => {
  const { useEffect } = await import('react');
  return {
    TerminalSession: (props: TerminalSessionProps) => {
      const { sessionKey, register } = props;
      sessions.set(sessionKey, props);
      useEffect(() => {
        register(sessionKey, { write: (text) => sent.push([sessionKey, text]), focus: () => {} });
        return () => register(sessionKey, null);
      }, [sessionKey, register]);
      return <div data-session={sessionKey} data-active={props.active} />;
    },
  };
});

let config: Partial<Config>;
const patch = vi.fn(async (changes: Partial<Config>) => {
  config = { ...config, ...changes };
});
// The assistant reads PDFs with pdf.js, which needs a newer Node than the page tests run on.
vi.mock('../../features/assistant/FreeAiPanel', () => ({
  FreeAiPanel: ({ onBack }: { onBack: () => void }) => <button onClick={onBack}>← Back to terminal</button>,
}));
vi.mock('../../shared/configContext', () => ({ useConfig: () => ({ config, patch, refresh: async () => {} }) }));

const { TerminalTab } = await import('./TerminalTab');

function show(settings: Partial<Config> = {}, wrap = (node: ReactNode) => node) {
  config = { terminalEnabled: true, terminalNoticeSeen: true, aiChoice: null, ...settings };
  return render(wrap(<TerminalTab shown />));
}
const composer = () => screen.getByPlaceholderText(/Type a command/) as HTMLInputElement;

afterEach(() => {
  cleanup();
  sent.length = 0;
  sessions.clear();
  vi.useRealTimers();
});

describe('the Terminal tab', () => {
  test.each<[string, Partial<Config>, string]>([
    ['turned off', { terminalEnabled: false }, 'The terminal is turned off'],
    ['first visit', { terminalNoticeSeen: false }, 'Heads up — this is a real terminal'],
    ['a missing notice flag counts as seen', { terminalNoticeSeen: undefined }, 'running in your folder'],
  ])('%s', (_, settings, text) => {
    show(settings);
    expect(screen.getByText(text, { exact: false })).toBeTruthy();
  });

  test('the page stands before it is shown; its shells start when it is first shown and stay while it is hidden again', () => {
    config = { terminalEnabled: true, terminalNoticeSeen: true, aiChoice: null };
    const { rerender } = render(<TerminalTab shown={false} />);
    expect(document.querySelector('[data-session]')).toBeNull();
    expect(screen.getByText('running in your folder', { exact: false })).toBeTruthy();
    rerender(<TerminalTab shown />);
    expect(document.querySelector('[data-session="0"]')).toBeTruthy();
    rerender(<TerminalTab shown={false} />);
    expect(document.querySelector('[data-session="0"]')).toBeTruthy();
  });

  test('"Got it" saves the notice flag and then shows the shells', async () => {
    show({ terminalNoticeSeen: false });
    expect(document.querySelector('[data-session]')).toBeNull();
    await act(async () => fireEvent.click(screen.getByText('Got it')));
    expect(patch).toHaveBeenCalledWith({ terminalNoticeSeen: true });
    expect(document.querySelector('[data-session="0"]')).toBeTruthy();
  });

  test.each<[string, string, Array<[number, string]>, string]>([
    ['blank text is neither sent nor cleared', '   ', [], '   '],
    ['the text goes untrimmed with a carriage return', '  ls -la ', [[0, '  ls -la \r']], ''],
  ])('composer: %s', (_, text, expected, left) => {
    show();
    fireEvent.change(composer(), { target: { value: text } });
    fireEvent.keyDown(composer(), { key: 'Enter' });
    expect(sent).toEqual(expected);
    expect(composer().value).toBe(left);
  });

  test('the send button and "Try Claude Code" go to the active shell', () => {
    show();
    fireEvent.click(screen.getByLabelText('New shell'));
    fireEvent.change(composer(), { target: { value: 'pwd' } });
    fireEvent.click(screen.getByLabelText('Send'));
    fireEvent.click(screen.getByText('Try Claude Code'));
    expect(sent).toEqual([
      [1, 'pwd\r'],
      [1, 'claude\r'],
    ]);
  });

  test('five tabs at most; closing one brings the add button back; the labels renumber', () => {
    show();
    for (let i = 0; i < 4; i++) fireEvent.click(screen.getByLabelText('New shell'));
    expect(screen.queryByLabelText('New shell')).toBeNull();
    fireEvent.click(screen.getByLabelText('Close shell 2'));
    expect(screen.getAllByRole('tab').map((t) => t.textContent)).toEqual(['Shell 1', 'Shell 2', 'Shell 3', 'Shell 4']);
    expect(screen.getByLabelText('New shell')).toBeTruthy();
  });

  test('with one shell there is no close button; its exit brings a fresh Shell 1', () => {
    show();
    expect(screen.queryByLabelText('Close shell 1')).toBeNull();
    act(() => sessions.get(0)!.onExit(0));
    expect(document.querySelector('[data-session="0"]')).toBeNull();
    expect(document.querySelector('[data-session="1"]')?.getAttribute('data-active')).toBe('true');
    expect(screen.getAllByRole('tab').map((t) => t.textContent)).toEqual(['Shell 1']);
  });

  test('the status dot lights for output of the active shell only, for 900 ms after the last chunk', () => {
    show();
    fireEvent.click(screen.getByLabelText('New shell'));
    vi.useFakeTimers();
    const lit = () => document.querySelector('.status-dot')!.classList.contains('live');
    act(() => sessions.get(0)!.onActivity(0));
    expect(lit()).toBe(false);
    act(() => sessions.get(1)!.onActivity(1));
    expect(lit()).toBe(true);
    act(() => vi.advanceTimersByTime(600));
    act(() => sessions.get(1)!.onActivity(1));
    act(() => vi.advanceTimersByTime(600));
    expect(lit()).toBe(true);
    act(() => vi.advanceTimersByTime(300));
    expect(lit()).toBe(false);
  });

  test('switching to the free AI keeps the shells mounted; its back action returns', async () => {
    show();
    fireEvent.click(screen.getByText('Switch to free AI'));
    fireEvent.click(screen.getByText('Stay here'));
    expect(screen.queryByText('Switch to a free AI?')).toBeNull();
    fireEvent.click(screen.getByText('Switch to free AI'));
    fireEvent.click(screen.getByText('Got it, switch'));
    const modes = () => [...document.querySelectorAll('.terminal-mode')].map((m) => (m as HTMLElement).hidden);
    expect(modes()).toEqual([true, false]);
    expect(document.querySelector('[data-session="0"]')).toBeTruthy();
    fireEvent.click(await screen.findByText('← Back to terminal'));
    expect(modes()).toEqual([false, true]);
  });

  test('"free" chosen in the settings starts in the free-AI mode', () => {
    show({ aiChoice: 'free' });
    const modes = [...document.querySelectorAll('.terminal-mode')].map((m) => (m as HTMLElement).hidden);
    expect(modes).toEqual([true, false]);
  });
});
