// The settings record as the back end answers it, keys in record order.
export type Config = {
  schemaVersion: number;
  workspaceDir: string | null;
  setupComplete: boolean;
  tutorialComplete: boolean;
  tutorialChaptersSeen: string[];
  folderIcons: Record<string, unknown>;
  theme: string;
  terminalEnabled: boolean;
  terminalNoticeSeen: boolean;
  arcadeGame: string;
  arcadeSkin: string;
  lastSeenVersion: string | null;
  aiChoice: string | null;
  aiOrder: string[];
};
