// The key hook and the two key screens over a stand-in bridge: the settings record and the key store in memory.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { backendApi } from '../../shared/backendApi';
import { ConfigProvider } from '../../shared/configContext';
import * as desktop from '../../shared/desktop';
import type { Config } from '../../shared/config';
import { ModelList } from './ModelList';
import { useAiKeys } from './useAiKeys';

const store = {
  keys: new Set<string>(),
  aiOrder: [] as string[],
  failStatus: new Set<string>(),
  setKey: null as null | ((id: string, key: string) => Promise<null>),
  patches: [] as unknown[],
  opened: [] as string[],
};

beforeEach(() => {
  store.keys = new Set();
  store.aiOrder = [];
  store.failStatus = new Set();
  store.patches = [];
  store.opened = [];
  store.setKey = async (id) => {
    store.keys.add(id);
    return null;
  };
  vi.spyOn(backendApi, 'getConfig').mockImplementation(async () => ({ aiOrder: store.aiOrder }) as Config);
  vi.spyOn(backendApi, 'patchConfig').mockImplementation(async (patch) => {
    store.patches.push(patch);
    if (patch.aiOrder) store.aiOrder = patch.aiOrder;
    return { aiOrder: store.aiOrder } as Config;
  });
  vi.spyOn(backendApi, 'aiKeyStatus').mockImplementation(async (id) => {
    if (store.failStatus.has(id)) throw 'Secret Service unreachable';
    return store.keys.has(id);
  });
  vi.spyOn(backendApi, 'aiClearKey').mockImplementation(async (id) => {
    store.keys.delete(id);
    return null;
  });
  vi.spyOn(backendApi, 'aiSetKey').mockImplementation((id, key) => store.setKey!(id, key));
  vi.spyOn(desktop, 'openUrl').mockImplementation(async (url) => {
    store.opened.push(url);
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function Host({ onSkip }: { onSkip?: () => void }) {
  const keys = useAiKeys();
  if (keys.loading) return <div>loading</div>;
  return (
    <>
      <output data-testid="order">{keys.order.join(',')}</output>
      <ModelList keys={keys} onDone={() => {}} doneLabel="Continue" onSkip={onSkip} />
    </>
  );
}

async function renderList(props: { onSkip?: () => void } = {}) {
  render(
    <ConfigProvider>
      <Host {...props} />
    </ConfigProvider>,
  );
  await screen.findByText('Your free AI models');
}

const order = () => screen.getByTestId('order').textContent;
const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;

test('keys for groq and gemini without a stored order: the default order; moving groq up stores exactly both', async () => {
  store.keys = new Set(['groq', 'gemini']);
  await renderList();
  await waitFor(() => expect(order()).toBe('gemini,groq'));
  expect(button('Move Gemini up').disabled).toBe(true);
  expect(button('Move Groq down').disabled).toBe(true);
  await act(async () => fireEvent.click(button('Move Groq up')));
  await waitFor(() => expect(order()).toBe('groq,gemini'));
  expect(store.patches).toEqual([{ aiOrder: ['groq', 'gemini'] }]);
});

test('a key saved for mistral goes to the end of the order', async () => {
  store.keys = new Set(['groq', 'gemini']);
  await renderList();
  fireEvent.click(screen.getByText('+ Mistral'));
  fireEvent.change(screen.getByPlaceholderText('Paste your Mistral API key'), { target: { value: 'k'.repeat(20) } });
  await act(async () => fireEvent.click(button('Save key')));
  await screen.findByText('Your free AI models');
  await waitFor(() => expect(order()).toBe('gemini,groq,mistral'));
  expect(store.patches).toEqual([{ aiOrder: ['gemini', 'groq', 'mistral'] }]);
});

test('removing a key clears it and drops it from the stored order, without asking', async () => {
  store.keys = new Set(['groq', 'gemini']);
  store.aiOrder = ['groq', 'gemini', 'mistral'];
  await renderList();
  await waitFor(() => expect(order()).toBe('groq,gemini'));
  await act(async () => fireEvent.click(button('Remove Groq key')));
  await waitFor(() => expect(order()).toBe('gemini'));
  expect(store.keys.has('groq')).toBe(false);
  expect(store.patches).toEqual([{ aiOrder: ['gemini'] }]);
});

test('a failed status call counts as no key; no keys means no order and a disabled done button', async () => {
  store.keys = new Set(['groq']);
  store.failStatus = new Set(['groq']);
  await renderList();
  expect(order()).toBe('');
  expect(screen.getByText('No keys yet. Add your first one below.')).toBeTruthy();
  expect(screen.getByText('Pick one to start')).toBeTruthy();
  expect(button('Continue').disabled).toBe(true);
  expect(screen.queryByText('Skip for now')).toBeNull();
  // Gemini is the first tile and the only one with the badge.
  const tiles = [...document.querySelectorAll('.ai-tab-name')].map((t) => t.textContent);
  expect(tiles).toEqual(['+ GeminiRecommended', '+ OpenRouter', '+ SambaNova', '+ NVIDIA', '+ Groq', '+ Mistral']);
});

test('the skip link shows only where the host gives onSkip', async () => {
  const onSkip = vi.fn();
  await renderList({ onSkip });
  fireEvent.click(screen.getByText('Skip for now'));
  expect(onSkip).toHaveBeenCalledOnce();
});

test('saving: blanks do nothing, the key goes as typed, a refusal shows under the field and keeps the text', async () => {
  let answer: (outcome: { error?: string }) => void = () => {};
  const sent: Array<[string, string]> = [];
  store.setKey = (id, key) =>
    new Promise((resolve, reject) => {
      sent.push([id, key]);
      answer = (outcome) => (outcome.error ? reject(outcome.error) : resolve(null));
    });
  await renderList();
  fireEvent.click(screen.getByText('+ Groq'));
  const field = screen.getByPlaceholderText('Paste your Groq API key (starts with gsk_…)') as HTMLInputElement;
  expect(document.activeElement).toBe(field);
  expect(field.type).toBe('password');
  expect(field.autocomplete).toBe('off');
  expect(field.getAttribute('spellcheck')).toBe('false');

  fireEvent.change(field, { target: { value: '   ' } });
  expect(button('Save key').disabled).toBe(true);
  fireEvent.keyDown(field, { key: 'Enter' });
  expect(sent).toEqual([]);

  fireEvent.change(field, { target: { value: '  gsk_0123456789abcdef ' } });
  fireEvent.keyDown(field, { key: 'Enter' });
  expect(button('Checking…').disabled).toBe(true);
  fireEvent.keyDown(field, { key: 'Enter' });
  expect(sent).toEqual([['groq', '  gsk_0123456789abcdef ']]);
  await act(async () => answer({ error: 'Error: Groq rejected that key. Check you copied all of it.' }));
  expect(screen.getByText('Groq rejected that key. Check you copied all of it.').className).toBe('mistral-error');
  expect(button('Save key').disabled).toBe(false);
  expect(field.value).toBe('  gsk_0123456789abcdef ');

  await act(async () => fireEvent.click(button('Save key')));
  expect(screen.queryByText(/rejected/)).toBeNull();
  await act(async () => answer({}));
  await screen.findByText('Your free AI models');
  expect(window.localStorage.length).toBe(0);
});

test('step buttons open the sign-up and key pages; back returns to the list', async () => {
  await renderList();
  fireEvent.click(screen.getByText('+ NVIDIA'));
  expect(screen.getByRole('heading').textContent).toBe('Add your NVIDIA key: about 2 minutes');
  fireEvent.click(screen.getByText('Open NVIDIA Build'));
  fireEvent.click(screen.getByText('Open API keys page'));
  expect(store.opened).toEqual(['https://build.nvidia.com/', 'https://build.nvidia.com/settings/api-keys']);
  expect([...document.querySelectorAll('.cc-step-title')].map((t) => t.textContent)).toEqual([
    'Sign in to NVIDIA Build',
    'Generate an API key',
    'Copy the key',
    'Paste it here',
  ]);
  fireEvent.click(screen.getByText('← Back to my list'));
  await screen.findByText('Your free AI models');
});
