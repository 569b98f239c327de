export const SETUP_STEPS = ['welcome', 'folder', 'terminal', 'ai', 'done'] as const;
export type SetupStep = (typeof SETUP_STEPS)[number];

export const CLAUDE_CODE_PRODUCT_URL = 'https://www.anthropic.com/claude-code';
