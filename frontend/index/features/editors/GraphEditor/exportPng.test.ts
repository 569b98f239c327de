// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { backendApi } from '../../../shared/backendApi';
import { exportPng } from './exportPng';

afterEach(() => vi.restoreAllMocks());

// A stand-in for a drawn chart: the image the chart's canvas would give.
const chart = (url: string) => ({ toBase64Image: vi.fn(() => url) });

describe('exportPng', () => {
  it('writes the Base64 after the first comma next to the graph, at full quality', async () => {
    const write = vi.spyOn(backendApi, 'writeFileBase64').mockResolvedValue(null);
    const drawn = chart('data:image/png;base64,iVBORw0KGgo=');
    await expect(exportPng(drawn, 'labs/week.2/growth.qvgraph')).resolves.toBe('labs/week.2/growth.png');
    expect(drawn.toBase64Image).toHaveBeenCalledWith('image/png', 1);
    expect(write).toHaveBeenCalledWith('labs/week.2/growth.png', 'iVBORw0KGgo=');
  });

  it('does nothing while no chart is drawn', async () => {
    const write = vi.spyOn(backendApi, 'writeFileBase64');
    await expect(exportPng(null, 'a.qvgraph')).resolves.toBeNull();
    expect(write).not.toHaveBeenCalled();
  });

  it('rejects with the command text, for the editor to show', async () => {
    vi.spyOn(backendApi, 'writeFileBase64').mockRejectedValue('target is a folder');
    await expect(exportPng(chart('data:image/png;base64,AA=='), 'a.qvgraph')).rejects.toBe('target is a folder');
  });
});
