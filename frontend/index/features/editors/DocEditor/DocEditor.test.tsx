import { act, cleanup, configure, fireEvent, getConfig, screen, waitFor } from '@testing-library/react';
import { afterAll, afterEach, describe, expect, it, vi } from 'vitest';
import { backendApi } from '../../../shared/backendApi';
import { openEditorOn, written } from '../../../shared/testing/editorOnFile';
import { DocEditor } from './DocEditor';

// The editor's first mount is slow on a loaded machine.
const { asyncUtilTimeout } = getConfig();
configure({ asyncUtilTimeout: 15_000 });
afterAll(() => configure({ asyncUtilTimeout }));
vi.setConfig({ testTimeout: 60_000 });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const open = (read: () => Promise<string>) => openEditorOn(DocEditor, 'notes/Essay.qvdoc', read);

const indicator = () => document.querySelector('.editor-save')!;

describe('DocEditor', () => {
  it('opens, saves once after a pause, and once more on close', async () => {
    const { write, view } = open(async () => JSON.stringify({ kind: 'quorvella/doc', v: 1, doc: null }));
    await waitFor(() => expect(indicator().textContent).toBe('Saved'));
    expect(document.querySelector('.is-editor-empty')?.getAttribute('data-placeholder')).toBe('Start writing…');
    expect(write).not.toHaveBeenCalled();

    fireEvent.click(screen.getByTitle('Insert table'));
    expect(indicator().textContent).toBe('Unsaved');
    expect(screen.getByTitle('Add row')).toBeTruthy();
    await waitFor(() => expect(write).toHaveBeenCalledTimes(1));
    expect(write.mock.calls[0][0]).toBe('notes/Essay.qvdoc');
    const file = written(write);
    expect(Object.keys(file)).toEqual(['kind', 'v', 'doc']);
    expect(file.doc.content.map((n: { type: string }) => n.type)).toContain('table');
    await waitFor(() => expect(indicator().textContent).toBe('Saved'));

    view.unmount();
    await waitFor(() => expect(write).toHaveBeenCalledTimes(2));
    expect(written(write, 1)).toEqual(file);
  });

  it('shows a failed save as its text and stays Unsaved', async () => {
    const { write } = open(async () => '{"doc":null}');
    await waitFor(() => expect(indicator().textContent).toBe('Saved'));
    write.mockRejectedValueOnce('No space left on device (os error 28)');
    fireEvent.click(screen.getByTitle('Insert table'));
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('No space left on device (os error 28)'));
    expect(indicator().textContent).toBe('Unsaved');
  });

  it.each([
    ['a read that fails', () => Promise.reject('file too large to preview (6 MB)'), 'file too large to preview (6 MB)'],
    ['a damaged file', async () => '{"doc": {', 'Expected'],
    ['a value that is not an object', async () => '[1,2]', 'not a document file'],
    ['a doc the schema rejects', async () => '{"doc":{"type":"doc","content":[{"type":"video"}]}}', 'does not fit'],
  ])('opens %s as the template, says so, and never writes it', async (_, read, reason) => {
    const { write, view } = open(read as () => Promise<string>);
    await waitFor(() => expect(indicator().textContent).toBe('Saved'));
    const toast = screen.getByRole('status').textContent!;
    expect(toast.startsWith("Couldn't open Essay.qvdoc: ")).toBe(true);
    expect(toast).toContain(reason);
    expect(toast.endsWith('. Changes here are not saved.')).toBe(true);
    fireEvent.click(screen.getByTitle('Insert table'));
    await act(() => new Promise((resolve) => setTimeout(resolve, 1000)));
    view.unmount();
    await act(() => new Promise((resolve) => setTimeout(resolve, 100)));
    expect(write).not.toHaveBeenCalled();
  });

  it('opens and closes the Export menu; another click closes it', async () => {
    open(async () => '{"doc":null}');
    await waitFor(() => expect(indicator().textContent).toBe('Saved'));
    fireEvent.click(screen.getByText('Export'));
    expect(screen.getAllByRole('menuitem').map((item) => item.textContent)).toEqual([
      'Word (.docx)',
      'Web page (.html)',
      'Print / PDF…',
    ]);
    fireEvent.click(document.body);
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('exports a web page next to the file and offers to open it', async () => {
    open(async () => '{"doc":"<p>Hi</p>"}');
    await waitFor(() => expect(indicator().textContent).toBe('Saved'));
    const write = vi.mocked(backendApi.writeTextFile);
    fireEvent.click(screen.getByText('Export'));
    fireEvent.click(screen.getByText('Web page (.html)'));
    await waitFor(() => expect(screen.getByRole('status').textContent).toContain('Exported Essay.html'));
    expect(write).toHaveBeenCalledWith('notes/Essay.html', expect.stringContaining('<body><p>Hi</p></body>'));
    expect(write.mock.calls[0][1]).toContain('<title>Essay.qvdoc</title>');
    expect(screen.getByText('Open')).toBeTruthy();
  });
});
