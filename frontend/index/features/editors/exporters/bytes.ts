// Byte blocks as Base64 text, and workspace images as data URLs.
import { backendApi } from '../../../shared/backendApi';

export const IMAGE_MIME: Record<string, string> = {
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  webp: 'image/webp',
  svg: 'image/svg+xml',
  bmp: 'image/bmp',
};

const SLICE = 32768;

export async function blobToBase64(bytes: Blob | ArrayBuffer | Uint8Array): Promise<string> {
  const array =
    bytes instanceof Uint8Array
      ? bytes
      : new Uint8Array(bytes instanceof ArrayBuffer ? bytes : await bytes.arrayBuffer());
  let text = '';
  for (let at = 0; at < array.length; at += SLICE) {
    text += String.fromCharCode(...array.subarray(at, at + SLICE));
  }
  return btoa(text);
}

export function imageMime(path: string): string {
  const dot = path.lastIndexOf('.');
  const ext = (dot < 0 ? path : path.slice(dot + 1)).toLowerCase();
  return Object.hasOwn(IMAGE_MIME, ext) ? IMAGE_MIME[ext] : 'image/png';
}

export async function imageDataUrl(relPath: string): Promise<string> {
  const b64 = await backendApi.readFileBase64(relPath);
  return `data:${imageMime(relPath)};base64,${b64}`;
}
