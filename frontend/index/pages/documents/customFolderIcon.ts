// The emoji the user chose for a folder, looked up among the settings' own keys only.
export function customFolderIcon(folderIcons: Record<string, unknown> | undefined, relPath: string): string | null {
  if (!folderIcons || !Object.hasOwn(folderIcons, relPath)) return null;
  const icon = folderIcons[relPath] as { kind?: unknown; value?: unknown } | null;
  return icon && icon.kind === 'emoji' && typeof icon.value === 'string' ? icon.value : null;
}
