import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { Config } from '../config';
import * as configContext from '../configContext';
import { findSkin } from './skins';
import { SkinProvider, useSkin } from './SkinProvider';

let config: Partial<Config> | null = null;
beforeEach(() => {
  vi.spyOn(configContext, 'useConfig').mockImplementation(() => ({
    config: config as Config | null,
    refresh: async () => {},
    patch: async () => {},
  }));
});

const inline = () => document.documentElement.getAttribute('style') ?? '';
const NAMES = Object.keys(findSkin('sunburst').vars);

function Probe({ seen }: { seen: string[] }) {
  const { skin, savedSkinId } = useSkin();
  seen.push(`${skin.id}/${savedSkinId}`);
  return null;
}

function renderWith(next: Partial<Config> | null, seen: string[] = []) {
  config = next;
  return render(
    <SkinProvider>
      <Probe seen={seen} />
    </SkinProvider>,
  );
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  document.documentElement.removeAttribute('style');
});

describe('SkinProvider', () => {
  test.each([null, {}, { arcadeSkin: 'press' }, { arcadeSkin: 'Press' }])('with %j nothing is set inline', (next) => {
    const seen: string[] = [];
    renderWith(next, seen);
    expect(inline()).toBe('');
    expect(seen.at(-1)).toBe(next && 'arcadeSkin' in next ? `press/${next.arcadeSkin}` : 'press/press');
  });

  test('a skin sets its 25 properties; the next one replaces them; Press removes them all', () => {
    const view = renderWith({ arcadeSkin: 'carbon' });
    const style = document.documentElement.style;
    expect(NAMES.map((name) => style.getPropertyValue(name))).toEqual(Object.values(findSkin('carbon').vars));
    config = { arcadeSkin: 'sunburst' };
    act(() => view.rerender(<SkinProvider><Probe seen={[]} /></SkinProvider>));
    expect(NAMES.map((name) => style.getPropertyValue(name))).toEqual(Object.values(findSkin('sunburst').vars));
    config = { arcadeSkin: 'press' };
    act(() => view.rerender(<SkinProvider><Probe seen={[]} /></SkinProvider>));
    expect(inline()).toBe('');
  });

  test('unmounting removes what the provider set', () => {
    renderWith({ arcadeSkin: 'moss' });
    expect(inline()).not.toBe('');
    cleanup();
    expect(inline()).toBe('');
  });
});
