// The first free name among "Base.ext", "Base 2.ext", "Base 3.ext", … (exact, case-sensitive comparison).
export function templateName(base: string, ext: string, taken: readonly string[]): string {
  const names = new Set(taken);
  let name = `${base}.${ext}`;
  for (let n = 2; names.has(name); n++) name = `${base} ${n}.${ext}`;
  return name;
}
