// The parts of a path: its name, its folder, the name with another extension.
export function replaceExt(path: string, ext: string): string {
  return `${path.replace(/\.[^./\\]+$/, '')}.${ext}`;
}

export function baseName(path: string): string {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

// The folder part of a workspace-relative path: before the last "/", or "" at the root.
export function folderOf(relPath: string): string {
  const slash = relPath.lastIndexOf('/');
  return slash < 0 ? '' : relPath.slice(0, slash);
}
