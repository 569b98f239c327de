import type { TabId } from '../../shared/tabId';

export type TourIllustrationKind = 'spark' | 'nav' | 'cal' | 'todo' | 'folder' | 'eye' | 'term' | 'arcade';

export type TourStep = {
  anchor: string;
  tab?: TabId;
  illustration: TourIllustrationKind;
  title: string;
  // Constant HTML: driver.js inserts it as markup, so nothing from a setting, a file or a server goes here.
  text: string;
};

export const TOUR_STEPS: readonly TourStep[] = [
  {
    anchor: '[data-tour="masthead"]',
    tab: 'dashboard',
    illustration: 'spark',
    title: 'This is Quorvella',
    text: 'Everything for your classes on one page. It all lives in a folder on your computer — nothing is uploaded anywhere.',
  },
  {
    anchor: '[data-tour="nav"]',
    illustration: 'nav',
    title: 'Five sections',
    text: 'Dashboard for the overview, Calendar and To-Do for what\'s due, Documents for your files, and Terminal for the command line.',
  },
  {
    anchor: '[data-tour="tab-calendar"]',
    tab: 'calendar',
    illustration: 'cal',
    title: 'Calendar',
    text: 'Add exams, quizzes and assignments with a date and a course. They colour-code by type and show up on the Dashboard.',
  },
  {
    anchor: '[data-tour="tab-todo"]',
    tab: 'todo',
    illustration: 'todo',
    title: 'To-Do',
    text: 'A running task list. Give something a due date and it sorts itself into Today, This Week, and so on.',
  },
  {
    anchor: '[data-tour="tab-documents"]',
    tab: 'documents',
    illustration: 'folder',
    title: 'Documents is a real folder',
    text: 'Every tile here is an actual file or folder in the folder you chose. Open Explorer to that folder and you\'ll see the same things.',
  },
  {
    anchor: '[data-tour="doc-actions"]',
    illustration: 'folder',
    title: 'Add files & folders',
    text: '<strong>Drag files straight onto the window</strong> to bring them in, or use <em>+ New</em> for a folder or note. Right-click any folder to give it a custom icon.',
  },
  {
    anchor: '[data-tour="doc-grid"]',
    illustration: 'eye',
    title: 'One viewer for everything',
    text: 'Click a file to open it in-app — text and code, Markdown, PDFs, Word and Excel, images, audio and video. No other apps needed.',
  },
  {
    anchor: '[data-tour="tab-terminal"]',
    tab: 'agents',
    illustration: 'term',
    title: 'The Terminal',
    text: 'A real command line that always starts in your folder. Optional — but if you use Claude Code, type <code>claude</code> here and it can read and edit these files for you.',
  },
  {
    anchor: '[data-tour="arcade"]',
    illustration: 'arcade',
    title: 'Study Break',
    text: 'Stuck on a problem? Take a lap in the arcade.',
  },
  {
    anchor: '[data-tour="help"]',
    illustration: 'spark',
    title: "That's the tour",
    text: 'Replay it any time from this button. Settings (the gear) is where you change your folder or turn the terminal off. Everything stays on this device.',
  },
];
