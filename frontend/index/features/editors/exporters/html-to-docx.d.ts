declare module 'html-to-docx' {
  type Result = Blob | ArrayBuffer | Uint8Array;
  const convert: (html: string, header: string | null, options?: Record<string, unknown>, footer?: string) => Promise<Result>;
  export default convert;
}
