import type { ComponentType } from 'react';
import {
  IconCalendar,
  IconCard,
  IconChecklist,
  IconDocText,
  IconLineChart,
  IconLink,
  IconMonitor,
  IconMortarboard,
  IconSparkles,
  IconTerminal,
  type IconProps,
} from '../../shared/icons';

export type ReleaseNoteItem = { icon: ComponentType<IconProps>; title: string; body: string };
export type ReleaseNotes = { headline: string; items: ReleaseNoteItem[] };

const CREATE: ReleaseNotes = {
  headline: 'Quorvella can now create, not just organise.',
  items: [
    {
      icon: IconDocText,
      title: 'Document editor',
      body: 'Write rich documents — headings, colours, lists, links, images and tables. Export to Word or PDF.',
    },
    {
      icon: IconMonitor,
      title: 'Slideshow maker',
      body: 'Build slide decks with text, shapes and images, present them fullscreen, and export to PowerPoint.',
    },
    {
      icon: IconLineChart,
      title: 'Graph maker',
      body: 'Turn a table of data into a bar, line or pie chart — or plot equations like y = x². Export as an image.',
    },
    {
      icon: IconCalendar,
      title: 'Click a day to add an event',
      body: 'New events can create a matching to-do automatically, with the same due date.',
    },
    {
      icon: IconChecklist,
      title: 'Links on to-dos',
      body: 'Attach a link when you add a task; click the row to jump straight to it. Edit any task from the pencil.',
    },
    {
      icon: IconTerminal,
      title: 'How to get Claude Code',
      body: 'A new button in the Terminal walks you through installing Claude Code and wiring it to your folder.',
    },
  ],
};

export const RELEASE_NOTES: ReadonlyMap<string, ReleaseNotes> = new Map([
  ['0.2.0', CREATE],
  ['0.2.1', CREATE],
  [
    '0.2.3',
    {
      headline: 'One-click buttons for the sites you open every day.',
      items: [
        {
          icon: IconLink,
          title: 'Quick links on the dashboard',
          body: 'Pin the sites you open constantly — your portal, LMS, library — as one-click buttons. Claude can manage them from the terminal too.',
        },
      ],
    },
  ],
  [
    '0.3.0',
    {
      headline: 'A new Study tab — quizzes and flashcards from your own notes.',
      items: [
        {
          icon: IconMortarboard,
          title: 'AI-generated quizzes',
          body: 'Pick a class and the files you want to use, and Claude builds a multiple-choice quiz from them. Check each answer one at a time and get an explanation on the spot.',
        },
        {
          icon: IconCard,
          title: 'Flashcard decks',
          body: 'Flip through term / answer pairs, shuffle, and track what you knew versus what needs another pass.',
        },
        {
          icon: IconSparkles,
          title: 'Uses your own Claude Code login',
          body: 'Same as the Terminal tab — no new account or API key. Past quizzes and decks are saved so you can pick up where you left off.',
        },
      ],
    },
  ],
  [
    '0.3.2',
    {
      headline: 'Quiet quiz generation, and a bigger Study Break.',
      items: [
        {
          icon: IconMortarboard,
          title: 'No more stray window',
          body: "Generating a quiz or flashcards no longer flashes a console window — and closing one can't cancel your quiz anymore. A progress bar shows how it's going.",
        },
        {
          icon: IconSparkles,
          title: 'Study Break fills the sidebar',
          body: 'The arcade cabinet now uses all the room it has, so you see more of the climb instead of a small box with blank space around it.',
        },
      ],
    },
  ],
  [
    '0.3.3',
    {
      headline: 'Flashcards stay put.',
      items: [
        {
          icon: IconCard,
          title: "Your new deck doesn't vanish",
          body: 'Generating flashcards or a quiz used to sometimes bounce you straight back to the Study home screen with nothing to show. Fixed — the deck stays open once it\'s ready.',
        },
        {
          icon: IconMortarboard,
          title: 'Plus everything from 0.3.2',
          body: 'Quiet, window-free quiz generation with a progress bar, and a Study Break cabinet that uses the whole sidebar.',
        },
      ],
    },
  ],
  [
    '0.4.1',
    {
      headline: 'An AI assistant for your classes, with free models.',
      items: [
        {
          icon: IconSparkles,
          title: 'Chat with your classes — no Claude plan needed',
          body: 'Paste a free API key (Gemini, Groq and more) and ask questions about your class files right in the Terminal tab. Your key stays on your computer.',
        },
      ],
    },
  ],
]);
