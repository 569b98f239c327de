// The page's texts about each AI service: blurb, sign-up steps, key field and fine print.

export type AiServiceId = 'gemini' | 'groq' | 'openrouter' | 'sambanova' | 'nvidia' | 'mistral';

export type AiServiceStep = { title: string; body: string; button?: { label: string; url: 'signup' | 'keys' } };

export type AiService = {
  id: AiServiceId;
  name: string;
  blurb: string;
  recommended: boolean;
  signupUrl: string;
  keysUrl: string;
  keyPlaceholder: string;
  budgetChars: number;
  steps: AiServiceStep[];
  fineprint: string;
};

// Tried in this order when the settings name no order; also the order of the status requests and tiles.
export const DEFAULT_AI_ORDER: readonly AiServiceId[] = ['gemini', 'openrouter', 'sambanova', 'nvidia', 'groq', 'mistral'];

const keyNotice = (vendor: string) =>
  `Your key is stored in your computer's secure keychain and only ever sent to ${vendor}.`;
const SIGNUP_NOTE = ' Sign-up pages change, so if a button looks different, look for "API keys".';

const site = (host: string, keysPath: string) => ({ signupUrl: `https://${host}/`, keysUrl: `https://${host}${keysPath}` });

const GEMINI_PREFIX = 'AIza';
const GROQ_PREFIX = 'gsk_';
const OPENROUTER_PREFIX = 'sk-or-';
const NVIDIA_PREFIX = 'nvapi-';

const GEMINI_SITE = site('aistudio.google.com', '/apikey');
const GROQ_SITE = site('console.groq.com', '/keys');
const OPENROUTER_SITE = site('openrouter.ai', '/keys');
const SAMBANOVA_SITE = site('cloud.sambanova.ai', '/apis');
const NVIDIA_SITE = site('build.nvidia.com', '/settings/api-keys');
const MISTRAL_SITE = site('console.mistral.ai', '/api-keys');

const hostOf = (url: string) => new URL(url).host;

export const AI_SERVICES: readonly AiService[] = [
  {
    id: 'gemini',
    name: 'Gemini',
    blurb: 'Google · biggest free limits',
    recommended: true,
    ...GEMINI_SITE,
    keyPlaceholder: `Paste your Gemini API key (starts with ${GEMINI_PREFIX}…)`,
    budgetChars: 120000,
    steps: [
      {
        title: 'Open Google AI Studio',
        body: 'Sign in with any Google account (your school Google account may be blocked, so a personal Gmail is safest).',
        button: { label: 'Open AI Studio', url: 'signup' },
      },
      {
        title: 'Create an API key',
        body: 'Click "Create API key". If it asks for a project, choose "Create API key in new project". It\'s free and needs no credit card.',
        button: { label: 'Open the API keys page', url: 'keys' },
      },
      {
        title: 'Copy the key',
        body: `Click the copy icon next to your new key. It's a long string that starts with ${GEMINI_PREFIX}.`,
      },
    ],
    fineprint:
      keyNotice('Google') +
      " On Gemini's free tier, Google may use your chats to improve its products, so avoid pasting anything private.",
  },
  {
    id: 'groq',
    name: 'Groq',
    blurb: 'Very fast · small free limits',
    recommended: false,
    ...GROQ_SITE,
    keyPlaceholder: `Paste your Groq API key (starts with ${GROQ_PREFIX}…)`,
    budgetChars: 12000,
    steps: [
      {
        title: 'Make a free Groq account',
        body: `Sign up at ${hostOf(GROQ_SITE.signupUrl)} with your email or Google. No credit card is needed.`,
        button: { label: 'Open Groq', url: 'signup' },
      },
      {
        title: 'Create an API key',
        body: 'Open the API Keys page, click "Create API Key", name it anything (like "Quorvella"), and copy it.',
        button: { label: 'Open API Keys page', url: 'keys' },
      },
    ],
    fineprint:
      keyNotice('Groq') +
      " Groq's free tier only allows about 8K tokens a minute, so it reads much less of your class at once than Gemini does." +
      SIGNUP_NOTE,
  },
  {
    id: 'openrouter',
    name: 'OpenRouter',
    blurb: 'Free models · about 50 messages/day',
    recommended: false,
    ...OPENROUTER_SITE,
    keyPlaceholder: `Paste your OpenRouter API key (starts with ${OPENROUTER_PREFIX}…)`,
    budgetChars: 40000,
    steps: [
      {
        title: 'Make a free OpenRouter account',
        body: `Sign up at ${hostOf(OPENROUTER_SITE.signupUrl)} with your email or Google. You don't need to add credits.`,
        button: { label: 'Open OpenRouter', url: 'signup' },
      },
      {
        title: 'Create an API key',
        body: 'Open the Keys page and click "Create Key". Name it anything and copy it.',
        button: { label: 'Open Keys page', url: 'keys' },
      },
    ],
    fineprint:
      keyNotice('OpenRouter') +
      " Uses OpenRouter's free-model router, limited to about 50 messages a day. Some free models log prompts, so avoid anything private." +
      SIGNUP_NOTE,
  },
  {
    id: 'sambanova',
    name: 'SambaNova',
    blurb: 'Free · about 20 messages/day',
    recommended: false,
    ...SAMBANOVA_SITE,
    keyPlaceholder: 'Paste your SambaNova API key',
    budgetChars: 40000,
    steps: [
      {
        title: 'Make a free SambaNova account',
        body: `Sign up at ${hostOf(SAMBANOVA_SITE.signupUrl)}. Don't link a payment method, or you'll leave the free tier.`,
        button: { label: 'Open SambaNova', url: 'signup' },
      },
      {
        title: 'Create an API key',
        body: 'Open the "APIs" page and create a new key, then copy it.',
        button: { label: 'Open API keys page', url: 'keys' },
      },
    ],
    fineprint: keyNotice('SambaNova') + ' The free tier allows only about 20 messages a day.' + SIGNUP_NOTE,
  },
  {
    id: 'nvidia',
    name: 'NVIDIA',
    blurb: 'Free API key · needs an NVIDIA account',
    recommended: false,
    ...NVIDIA_SITE,
    keyPlaceholder: `Paste your NVIDIA API key (starts with ${NVIDIA_PREFIX}…)`,
    budgetChars: 40000,
    steps: [
      {
        title: 'Sign in to NVIDIA Build',
        body: `Go to ${hostOf(NVIDIA_SITE.signupUrl)} and sign in, or create a free NVIDIA account with your email. It may ask you to verify your email or phone.`,
        button: { label: 'Open NVIDIA Build', url: 'signup' },
      },
      {
        title: 'Generate an API key',
        body: 'Open any model (like Llama) and click "Get API Key" / "Generate API Key", or use the API keys settings page.',
        button: { label: 'Open API keys page', url: 'keys' },
      },
      {
        title: 'Copy the key',
        body: `It starts with ${NVIDIA_PREFIX}. Copy it right away, as it may only be shown once.`,
      },
    ],
    fineprint: keyNotice('NVIDIA') + SIGNUP_NOTE,
  },
  {
    id: 'mistral',
    name: 'Mistral',
    blurb: 'Backup option · tighter limits',
    recommended: false,
    ...MISTRAL_SITE,
    keyPlaceholder: 'Paste your Mistral API key',
    budgetChars: 40000,
    steps: [
      {
        title: 'Make a free Mistral account',
        body: `Sign up at ${hostOf(MISTRAL_SITE.signupUrl)} with your email (or Google).`,
        button: { label: 'Open Mistral', url: 'signup' },
      },
      {
        title: 'Pick the free plan',
        body: 'If it asks you to choose a plan, choose Experiment (free, no card needed). It may ask you to verify your phone number.',
      },
      {
        title: 'Create an API key',
        body: 'Open the API Keys page, click "Create new key", give it any name (like "Quorvella"), and copy the key. You only see it once.',
        button: { label: 'Open API Keys page', url: 'keys' },
      },
    ],
    fineprint: keyNotice('Mistral'),
  },
];

export function serviceById(id: string): AiService | undefined {
  return AI_SERVICES.find((service) => service.id === id);
}

export const serviceName = (id: string) => serviceById(id)?.name ?? id;

// The chat's context budget: the largest of the user's services (0 for none).
export function contextBudget(order: readonly string[]): number {
  return Math.max(0, ...order.map((id) => serviceById(id)?.budgetChars ?? 0));
}
