export const CLAUDE_INSTALL_COMMAND = 'npm install -g @anthropic-ai/claude-code';
export const NODE_DOWNLOAD_URL = 'https://nodejs.org/en/download';
export const NODE_DOWNLOAD_LABEL = 'nodejs.org/en/download →';
export const CLAUDE_CODE_DOCS_URL = 'https://docs.anthropic.com/en/docs/claude-code/overview';
