import { afterEach, describe, expect, it, vi } from 'vitest';
import { backendApi } from '../../../shared/backendApi';
import { blobToBase64, imageDataUrl, imageMime } from './bytes';

afterEach(() => vi.restoreAllMocks());

// Reference encoding, byte by byte.
function referenceBase64(bytes: Uint8Array): string {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text);
}

describe('blobToBase64', () => {
  it.each([0, 1, 2, 3, 32767, 32768, 32769, 65537])('encodes %i bytes of every value', { timeout: 30_000 }, async (size) => {
    const bytes = Uint8Array.from({ length: size }, (_, i) => (i * 7 + (i >> 8)) & 0xff);
    const expected = referenceBase64(bytes);
    expect(await blobToBase64(bytes)).toBe(expected);
    expect(await blobToBase64(bytes.buffer)).toBe(expected);
    expect(await blobToBase64(new Blob([bytes]))).toBe(expected);
  });
});

describe('IMAGE_MIME', () => {
  it.each([
    ['a/b.png', 'image/png'],
    ['photo.JPG', 'image/jpeg'],
    ['x.jpeg', 'image/jpeg'],
    ['x.gif', 'image/gif'],
    ['x.webp', 'image/webp'],
    ['diagram.Svg', 'image/svg+xml'],
    ['x.bmp', 'image/bmp'],
    ['scan.tiff', 'image/png'],
    ['png', 'image/png'],
    ['noext', 'image/png'],
    ['x.constructor', 'image/png'],
  ])('%j is %j', (path, mime) => {
    expect(imageMime(path)).toBe(mime);
  });

  it('imageDataUrl reads the file as Base64', async () => {
    const read = vi.spyOn(backendApi, 'readFileBase64').mockResolvedValue('AAEC');
    await expect(imageDataUrl('pics/Cat.JPG')).resolves.toBe('data:image/jpeg;base64,AAEC');
    expect(read).toHaveBeenCalledWith('pics/Cat.JPG');
  });
});
