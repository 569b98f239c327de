// Text of Word documents (mammoth) and spreadsheets (SheetJS), from the file's bytes. Each reader loads at its
// first file, not with the page.

// mammoth's browser build reads `arrayBuffer`, its Node build (the page tests) `buffer`.
export async function docxText(bytes: Uint8Array): Promise<string> {
  const arrayBuffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
  const input = { arrayBuffer, buffer: bytes } as { arrayBuffer: ArrayBuffer };
  const { default: mammoth } = await import('mammoth');
  return (await mammoth.extractRawText(input)).value;
}

const ZIP_SIGNATURE = [0x50, 0x4b, 0x03, 0x04];
const COMPOUND_FILE_SIGNATURE = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];
const startsWith = (bytes: Uint8Array, signature: number[]) => signature.every((byte, i) => bytes[i] === byte);

// Each sheet in workbook order as "## Sheet: {name}" and its CSV text. SheetJS reads any bytes as CSV, so a
// file whose container is not that of its extension is refused rather than turned into noise.
export async function sheetText(bytes: Uint8Array, ext: 'xlsx' | 'xls'): Promise<string> {
  if (!startsWith(bytes, ext === 'xlsx' ? ZIP_SIGNATURE : COMPOUND_FILE_SIGNATURE)) {
    throw new Error(`not an ${ext} workbook`);
  }
  const { read, utils } = await import('@e965/xlsx');
  const book = read(bytes, { type: 'array' });
  return book.SheetNames.map((name) => `## Sheet: ${name}\n${utils.sheet_to_csv(book.Sheets[name])}`).join('\n');
}
