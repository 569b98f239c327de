import { act, cleanup, configure, fireEvent, getConfig, screen, waitFor } from '@testing-library/react';
import { afterAll, afterEach, describe, expect, it, vi } from 'vitest';
import { openEditorOn, written } from '../../../shared/testing/editorOnFile';
import { SlidesEditor } from './SlidesEditor';

const { asyncUtilTimeout } = getConfig();
configure({ asyncUtilTimeout: 15_000 });
afterAll(() => configure({ asyncUtilTimeout }));
vi.setConfig({ testTimeout: 60_000 });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const open = (read: () => Promise<string>) => openEditorOn(SlidesEditor, 'talks/Talk.qvslides', read);

const indicator = () => document.querySelector('.editor-save')!;
const pause = (ms: number) => act(() => new Promise((resolve) => setTimeout(resolve, ms)));
const deckWith = (elements: unknown[], extra: Record<string, unknown> = {}) =>
  JSON.stringify({ kind: 'quorvella/slides', v: 1, size: { w: 960, h: 540 }, slides: [{ id: 's1', background: '#ffffff', elements, ...extra }] });
const textBox = { id: 't1', type: 'text', x: 10, y: 20, w: 300, h: 100, html: '<p>Hello</p>' };
const field = (label: string) => screen.getByText(label, { selector: '.graph-field > span' }).parentElement!.querySelector('input')!;

describe('SlidesEditor', () => {
  it('opens an empty deck as the title slide and writes nothing until a change, then once after the pause', async () => {
    const { write } = open(async () => '{"kind":"quorvella/slides","v":1,"slides":[]}');
    await waitFor(() => expect(indicator().textContent).toBe('Saved'));
    const stage = document.querySelector('.slide-stage')!;
    expect(stage.querySelector('.slide-el-text-inner')!.innerHTML).toBe('<p>Click to edit the title</p>');
    await pause(800);
    expect(write).not.toHaveBeenCalled();

    fireEvent.click(screen.getByTitle('Text box'));
    expect(indicator().textContent).toBe('Unsaved');
    await waitFor(() => expect(write).toHaveBeenCalledTimes(1));
    const elements = written(write).slides[0].elements;
    expect(elements).toHaveLength(2);
    expect(elements[1]).toMatchObject({ type: 'text', x: 120, y: 220, w: 720, h: 120, html: '<p>Text</p>', fontSize: 28, align: 'left' });
    await pause(800);
    expect(write).toHaveBeenCalledTimes(1);
  });

  it('draws a slide that has no elements and fills them in', async () => {
    const { write } = open(async () => '{"slides":[{"id":"s1","background":"#223344"}],"extra":1}');
    await waitFor(() => expect(indicator().textContent).toBe('Saved'));
    expect(document.querySelectorAll('.slide-thumb')).toHaveLength(1);
    fireEvent.click(screen.getByTitle('Rectangle'));
    await waitFor(() => expect(write).toHaveBeenCalledTimes(1));
    const file = written(write);
    expect(file.extra).toBe(1);
    expect(file.slides[0]).toMatchObject({ id: 's1', background: '#223344' });
    expect(file.slides[0].elements).toHaveLength(1);
  });

  it('keeps the last finite value while a number field holds no number', async () => {
    const { write } = open(async () => deckWith([textBox]));
    await waitFor(() => expect(indicator().textContent).toBe('Saved'));
    fireEvent.mouseDown(document.querySelector('.slide-stage .slide-el')!);
    const x = field('X');
    fireEvent.change(x, { target: { value: '' } });
    fireEvent.change(field('Font size'), { target: { value: '' } });
    expect(x.value).toBe('');
    fireEvent.change(field('Y'), { target: { value: '33.5' } });
    await waitFor(() => expect(write).toHaveBeenCalledTimes(1));
    expect(written(write).slides[0].elements[0]).toMatchObject({ x: 10, y: 33.5 });
    expect(written(write).slides[0].elements[0].fontSize).toBeUndefined();
    fireEvent.change(x, { target: { value: '-4' } });
    await waitFor(() => expect(write).toHaveBeenCalledTimes(2));
    expect(written(write, 1).slides[0].elements[0].x).toBe(-4);
  });

  it('shows no Align button as active for a text box without align', async () => {
    open(async () => deckWith([textBox]));
    await waitFor(() => expect(indicator().textContent).toBe('Saved'));
    fireEvent.mouseDown(document.querySelector('.slide-stage .slide-el')!);
    expect(document.querySelectorAll('.seg button.on')).toHaveLength(0);
    expect((document.querySelector('.slide-stage .slide-el-text-inner') as HTMLElement).style.textAlign).toBe('left');
    fireEvent.click(screen.getByText('center'));
    expect(document.querySelector('.seg button.on')!.textContent).toBe('center');
  });

  it('commits the text being edited when the editor closes, sanitised', async () => {
    const { write, view } = open(async () => deckWith([textBox]));
    await waitFor(() => expect(indicator().textContent).toBe('Saved'));
    fireEvent.mouseDown(document.querySelector('.slide-stage .slide-el')!);
    const inner = document.querySelector('.slide-stage .slide-el-text-inner') as HTMLElement;
    expect(inner.getAttribute('contenteditable')).toBe('true');
    fireEvent.focus(inner);
    inner.innerHTML = '<p style="position:fixed">Edited</p><meta http-equiv="refresh" content="0">';
    view.unmount();
    await waitFor(() => expect(write).toHaveBeenCalledTimes(1));
    expect(written(write).slides[0].elements[0].html).toBe('<p>Edited</p>');
  });

  it('a loss of focus is a change even when the text is the same', async () => {
    const { write } = open(async () => deckWith([textBox]));
    await waitFor(() => expect(indicator().textContent).toBe('Saved'));
    fireEvent.mouseDown(document.querySelector('.slide-stage .slide-el')!);
    const inner = document.querySelector('.slide-stage .slide-el-text-inner') as HTMLElement;
    fireEvent.focus(inner);
    fireEvent.blur(inner);
    await waitFor(() => expect(write).toHaveBeenCalledTimes(1));
    expect(written(write).slides[0].elements[0].html).toBe('<p>Hello</p>');
  });

  it('draws hostile slide text without styles, sheets, refreshes or frames anywhere', async () => {
    const hostile =
      '<style>.app{display:none}</style><p style="position:fixed;inset:0" class="present-scrim">x</p>' +
      '<meta http-equiv="refresh" content="0;url=about:blank"><iframe src="/asset/x"></iframe><a href="/">go</a>';
    open(async () => deckWith([{ ...textBox, html: hostile }]));
    await waitFor(() => expect(indicator().textContent).toBe('Saved'));
    const inners = document.querySelectorAll('.slide-el-text-inner');
    expect(inners).toHaveLength(2);
    for (const inner of inners) expect(inner.innerHTML).toBe('<p>x</p>go');
    fireEvent.click(screen.getByText('Present'));
    expect(document.querySelector('.present-scrim .slide-el-text-inner')!.innerHTML).toBe('<p>x</p>go');
  });

  it.each([
    ['a read that fails', () => Promise.reject('file too large to preview (6 MB)')],
    ['a damaged file', async () => '{"slides": ['],
  ])('opens %s as the template, says so, and never writes it', async (_name, read) => {
    const { write, view } = open(read as () => Promise<string>);
    await waitFor(() => expect(indicator().textContent).toBe('Saved'));
    expect(screen.getByRole('status').textContent).toMatch(/^Couldn't open Talk\.qvslides: .*Changes here are not saved\.$/);
    fireEvent.click(screen.getByTitle('Rectangle'));
    await pause(900);
    view.unmount();
    await pause(100);
    expect(write).not.toHaveBeenCalled();
  });
});
