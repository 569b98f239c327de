// Absolute path of an entry: the folder without its trailing separators, "/", the name, all in "/" form.
export function joinPath(folder: string, name: string): string {
  return `${folder.replace(/[\\/]+$/, '')}/${name}`.replace(/\\/g, '/');
}
