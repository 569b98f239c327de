import type { SVGProps } from 'react';

export type IconProps = SVGProps<SVGSVGElement> & { size?: number };

// The base of every icon: a 24-unit stroked drawing; props given by the caller win.
export function Icon({ size = 18, children, ...rest }: IconProps) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.6}
      strokeLinecap="round"
      strokeLinejoin="round"
      {...rest}
    >
      {children}
    </svg>
  );
}

const PAGE = 'M14 3H6a1 1 0 0 0-1 1v16a1 1 0 0 0 1 1h12a1 1 0 0 0 1-1V8z';
const FOLD = 'M14 3v5h5';

// The app's own kinds
export const IconTerminal = (p: IconProps) => (
  <Icon {...p}>
    <rect x="3" y="4" width="18" height="16" rx="1" />
    <path d="M7 9l3 3-3 3M12 15h5" />
  </Icon>
);
export const IconDoc = (p: IconProps) => (
  <Icon {...p}>
    <path d={PAGE} />
    <path d={FOLD} />
    <path d="M8 13h8M8 17h6" />
  </Icon>
);
export const IconDocText = (p: IconProps) => (
  <Icon {...p}>
    <path d={PAGE} />
    <path d={FOLD} />
    <path d="M8 11h8M8 14.5h8M8 18h5" />
  </Icon>
);
export const IconCalendar = (p: IconProps) => (
  <Icon {...p}>
    <rect x="3" y="5" width="18" height="16" rx="1" />
    <path d="M3 10h18M8 3v4M16 3v4" />
  </Icon>
);
export const IconChecklist = (p: IconProps) => (
  <Icon {...p}>
    <path d="M4 6l1.5 1.5L8 5M4 12l1.5 1.5L8 11M4 18l1.5 1.5L8 17M11 6h9M11 12h9M11 18h9" />
  </Icon>
);
export const IconFolder = (p: IconProps) => (
  <Icon {...p}>
    <path d="M3 6a1 1 0 0 1 1-1h5l2 2h9a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1z" />
  </Icon>
);

// File types
export const IconPdf = (p: IconProps) => (
  <Icon {...p}>
    <path d={PAGE} />
    <path d={FOLD} />
    <path d="M8 17v-4h1.5a1.2 1.2 0 0 1 0 2.4H8M12.5 13v4h1a2 2 0 0 0 0-4zM17 13h-1.5v4M15.5 15H17" />
  </Icon>
);
export const IconWord = (p: IconProps) => (
  <Icon {...p}>
    <path d={PAGE} />
    <path d={FOLD} />
    <path d="M8 12l1.3 5 1.7-4 1.7 4 1.3-5" />
  </Icon>
);
export const IconSheet = (p: IconProps) => (
  <Icon {...p}>
    <rect x="4" y="4" width="16" height="16" rx="1" />
    <path d="M4 9h16M4 14h16M10 4v16" />
  </Icon>
);
export const IconCode = (p: IconProps) => (
  <Icon {...p}>
    <path d="M8 7l-5 5 5 5M16 7l5 5-5 5" />
  </Icon>
);
export const IconImage = (p: IconProps) => (
  <Icon {...p}>
    <rect x="3" y="4" width="18" height="16" rx="1" />
    <circle cx="9" cy="9.5" r="1.8" />
    <path d="M3 17l5-5 4 4 3-3 6 6" />
  </Icon>
);
export const IconVideo = (p: IconProps) => (
  <Icon {...p}>
    <rect x="3" y="6" width="13" height="12" rx="1" />
    <path d="M16 10l5-3v10l-5-3z" />
  </Icon>
);
export const IconFile = (p: IconProps) => (
  <Icon {...p}>
    <path d={PAGE} />
    <path d={FOLD} />
  </Icon>
);
export const IconCard = (p: IconProps) => (
  <Icon {...p}>
    <rect x="3" y="6" width="15" height="12" rx="1" />
    <path d="M6 3h14a1 1 0 0 1 1 1v11M7 10h7M7 14h4" />
  </Icon>
);

// Actions
export const IconSend = (p: IconProps) => (
  <Icon {...p}>
    <path d="M21 3L10 14M21 3l-7 18-4-7-7-4z" />
  </Icon>
);
export const IconSparkles = (p: IconProps) => (
  <Icon {...p}>
    <path d="M10 3l1.6 4.9L16.5 9.5l-4.9 1.6L10 16l-1.6-4.9L3.5 9.5l4.9-1.6zM18 14l.8 2.2 2.2.8-2.2.8L18 20l-.8-2.2-2.2-.8 2.2-.8z" />
  </Icon>
);
export const IconPlay = (p: IconProps) => (
  <Icon {...p}>
    <path d="M7 4.5v15l12-7.5z" />
  </Icon>
);
export const IconPlus = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 5v14M5 12h14" />
  </Icon>
);
export const IconTrash = (p: IconProps) => (
  <Icon {...p}>
    <path d="M4 7h16M9 7V4h6v3M6 7l1 13h10l1-13M10 11v6M14 11v6" />
  </Icon>
);
export const IconChevronRight = (p: IconProps) => (
  <Icon {...p}>
    <path d="M9 5l7 7-7 7" />
  </Icon>
);
export const IconDownload = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 4v11M7 10l5 5 5-5M4 20h16" />
  </Icon>
);
export const IconUpload = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 15V4M7 9l5-5 5 5M4 20h16" />
  </Icon>
);
export const IconPencil = (p: IconProps) => (
  <Icon {...p}>
    <path d="M4 20l1-4L16 5l3 3L8 19zM14 7l3 3" />
  </Icon>
);
export const IconExternal = (p: IconProps) => (
  <Icon {...p}>
    <path d="M14 4h6v6M20 4l-9 9M18 14v5a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1h5" />
  </Icon>
);
export const IconCopy = (p: IconProps) => (
  <Icon {...p}>
    <rect x="8" y="8" width="12" height="12" rx="1" />
    <path d="M16 8V5a1 1 0 0 0-1-1H5a1 1 0 0 0-1 1v10a1 1 0 0 0 1 1h3" />
  </Icon>
);
export const IconCheck = (p: IconProps) => (
  <Icon {...p}>
    <path d="M4 12.5l5 5L20 6.5" />
  </Icon>
);
export const IconUndo = (p: IconProps) => (
  <Icon {...p}>
    <path d="M9 14L4 9l5-5M4 9h10a6 6 0 0 1 0 12h-3" />
  </Icon>
);
export const IconRedo = (p: IconProps) => (
  <Icon {...p}>
    <path d="M15 14l5-5-5-5M20 9H10a6 6 0 0 0 0 12h3" />
  </Icon>
);
export const IconLink = (p: IconProps) => (
  <Icon {...p}>
    <path d="M10 14a4.5 4.5 0 0 0 6.4 0l3-3a4.5 4.5 0 0 0-6.4-6.4l-1.2 1.2M14 10a4.5 4.5 0 0 0-6.4 0l-3 3a4.5 4.5 0 0 0 6.4 6.4l1.2-1.2" />
  </Icon>
);

// Places and objects
export const IconHouse = (p: IconProps) => (
  <Icon {...p}>
    <path d="M3 11l9-7 9 7M5 9.5V20h5v-6h4v6h5V9.5" />
  </Icon>
);
export const IconGauge = (p: IconProps) => (
  <Icon {...p}>
    <path d="M4.5 18a9 9 0 1 1 15 0M12 14l4-5" />
    <circle cx="12" cy="14" r="1.2" />
  </Icon>
);
export const IconPennant = (p: IconProps) => (
  <Icon {...p}>
    <path d="M5 21V3M5 4l14 4.5L5 13" />
  </Icon>
);
export const IconBook = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 6.5C10 5 7 4.5 3 5v14c4-.5 7 0 9 1.5 2-1.5 5-2 9-1.5V5c-4-.5-7 0-9 1.5zM12 6.5v14" />
  </Icon>
);
export const IconBriefcase = (p: IconProps) => (
  <Icon {...p}>
    <rect x="3" y="7" width="18" height="13" rx="1" />
    <path d="M9 7V5a1 1 0 0 1 1-1h4a1 1 0 0 1 1 1v2M3 12.5h18" />
  </Icon>
);
export const IconLineChart = (p: IconProps) => (
  <Icon {...p}>
    <path d="M4 4v16h16M7 15l4-5 3 3 5-6" />
  </Icon>
);
export const IconChartAxes = (p: IconProps) => (
  <Icon {...p}>
    <path d="M4 4v16h16M8 16v-4M12 16V8M16 16v-6" />
  </Icon>
);
export const IconMortarboard = (p: IconProps) => (
  <Icon {...p}>
    <path d="M2 9l10-5 10 5-10 5zM6 11v5c3 2.5 9 2.5 12 0v-5M22 9v6" />
  </Icon>
);
export const IconDna = (p: IconProps) => (
  <Icon {...p}>
    <path d="M7 3c0 6 10 6 10 12s-10 3-10 6M17 3c0 6-10 6-10 12M17 21c0-1-.4-2-1.2-2.7M9 6h6M8 11h8M8 17h8" />
  </Icon>
);
export const IconFlask = (p: IconProps) => (
  <Icon {...p}>
    <path d="M9 3h6M10 3v6L4.5 19a1.3 1.3 0 0 0 1.1 2h12.8a1.3 1.3 0 0 0 1.1-2L14 9V3M7 15h10" />
  </Icon>
);
export const IconAtom = (p: IconProps) => (
  <Icon {...p}>
    <ellipse cx="12" cy="12" rx="9" ry="3.6" />
    <ellipse cx="12" cy="12" rx="9" ry="3.6" transform="rotate(60 12 12)" />
    <ellipse cx="12" cy="12" rx="9" ry="3.6" transform="rotate(120 12 12)" />
    <circle cx="12" cy="12" r="1" />
  </Icon>
);
export const IconCodeSlashes = (p: IconProps) => (
  <Icon {...p}>
    <path d="M7 8l-4 4 4 4M17 8l4 4-4 4M14 5l-4 14" />
  </Icon>
);
export const IconBrain = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 5a3 3 0 0 0-5.5-1.5A3 3 0 0 0 4 8a3 3 0 0 0-.5 5.5A3.5 3.5 0 0 0 7 19a3 3 0 0 0 5 1zM12 5a3 3 0 0 1 5.5-1.5A3 3 0 0 1 20 8a3 3 0 0 1 .5 5.5A3.5 3.5 0 0 1 17 19a3 3 0 0 1-5 1zM12 5v15" />
  </Icon>
);
export const IconMug = (p: IconProps) => (
  <Icon {...p}>
    <path d="M4 8h12v9a3 3 0 0 1-3 3H7a3 3 0 0 1-3-3zM16 10h2a2.5 2.5 0 0 1 0 5h-2M8 3v2M12 3v2" />
  </Icon>
);
export const IconPalette = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 3a9 9 0 0 0 0 18c1.4 0 2-1 1.4-2.2-.7-1.4.3-2.8 1.8-2.8H18a3 3 0 0 0 3-3c0-5.5-4-10-9-10z" />
    <circle cx="7.5" cy="11" r="1" />
    <circle cx="10" cy="7" r="1" />
    <circle cx="15" cy="7.5" r="1" />
  </Icon>
);
export const IconMusic = (p: IconProps) => (
  <Icon {...p}>
    <path d="M9 18V5l11-2v13" />
    <circle cx="6.5" cy="18" r="2.5" />
    <circle cx="17.5" cy="16" r="2.5" />
  </Icon>
);
export const IconMusicNote = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 17V3c2 2.5 5 3 6 6" />
    <circle cx="9" cy="17.5" r="3" />
  </Icon>
);
export const IconScale = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 3v18M8 21h8M5 7h14M5 7l-3 7a3 3 0 0 0 6 0zM19 7l-3 7a3 3 0 0 0 6 0z" />
  </Icon>
);
export const IconPeople = (p: IconProps) => (
  <Icon {...p}>
    <circle cx="9" cy="8" r="3.2" />
    <path d="M3 20a6 6 0 0 1 12 0M16 5a3 3 0 0 1 0 6M18 14a5 5 0 0 1 3 6" />
  </Icon>
);
export const IconGlobe = (p: IconProps) => (
  <Icon {...p}>
    <circle cx="12" cy="12" r="9" />
    <path d="M3 12h18M12 3c2.5 2.5 3.6 5.5 3.6 9s-1.1 6.5-3.6 9c-2.5-2.5-3.6-5.5-3.6-9S9.5 5.5 12 3z" />
  </Icon>
);
export const IconArchive = (p: IconProps) => (
  <Icon {...p}>
    <rect x="3" y="4" width="18" height="4" rx="1" />
    <path d="M5 8v11a1 1 0 0 0 1 1h12a1 1 0 0 0 1-1V8M10 12h4" />
  </Icon>
);
export const IconGamepad = (p: IconProps) => (
  <Icon {...p}>
    <path d="M7 7h10a5 5 0 0 1 4.8 6.4l-1 3.4a2.5 2.5 0 0 1-4.3.9L15 16H9l-1.5 1.7a2.5 2.5 0 0 1-4.3-.9l-1-3.4A5 5 0 0 1 7 7zM7 10v4M5 12h4" />
    <circle cx="15.5" cy="11" r=".8" />
    <circle cx="17.5" cy="13" r=".8" />
  </Icon>
);
export const IconCube = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 3l8 4.5v9L12 21l-8-4.5v-9zM4 7.5l8 4.5 8-4.5M12 12v9" />
  </Icon>
);
export const IconSun = (p: IconProps) => (
  <Icon {...p}>
    <circle cx="12" cy="12" r="4" />
    <path d="M12 2v2.5M12 19.5V22M2 12h2.5M19.5 12H22M4.9 4.9l1.8 1.8M17.3 17.3l1.8 1.8M4.9 19.1l1.8-1.8M17.3 6.7l1.8-1.8" />
  </Icon>
);
export const IconHelp = (p: IconProps) => (
  <Icon {...p}>
    <circle cx="12" cy="12" r="9" />
    <path d="M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1 .9-1 1.7v.5M12 17h.01" />
  </Icon>
);
export const IconMonitor = (p: IconProps) => (
  <Icon {...p}>
    <rect x="3" y="4" width="18" height="12" rx="1" />
    <path d="M8 20h8M12 16v4" />
  </Icon>
);
export const IconMonitorPlay = (p: IconProps) => (
  <Icon {...p}>
    <rect x="3" y="4" width="18" height="12" rx="1" />
    <path d="M8 20h8M12 16v4M10.5 7.5v5l4-2.5z" />
  </Icon>
);

// Text formatting and drawing
export const IconBold = (p: IconProps) => (
  <Icon {...p}>
    <path d="M7 4h6a4 4 0 0 1 0 8H7zM7 12h7a4 4 0 0 1 0 8H7z" />
  </Icon>
);
export const IconItalic = (p: IconProps) => (
  <Icon {...p}>
    <path d="M10 4h8M6 20h8M14 4l-4 16" />
  </Icon>
);
export const IconUnderline = (p: IconProps) => (
  <Icon {...p}>
    <path d="M7 4v7a5 5 0 0 0 10 0V4M5 20h14" />
  </Icon>
);
export const IconStrike = (p: IconProps) => (
  <Icon {...p}>
    <path d="M4 12h16M16.5 6.5A4.5 3.5 0 0 0 12 4c-2.5 0-4.5 1.4-4.5 3.3 0 1.6 1.2 2.7 3 3.2M8 17c.7 1.8 2.2 3 4.5 3 2.6 0 4.5-1.5 4.5-3.5 0-.9-.3-1.6-.9-2.2" />
  </Icon>
);
export const IconAlignLeft = (p: IconProps) => (
  <Icon {...p}>
    <path d="M4 6h16M4 10h10M4 14h16M4 18h10" />
  </Icon>
);
export const IconAlignCenter = (p: IconProps) => (
  <Icon {...p}>
    <path d="M4 6h16M7 10h10M4 14h16M7 18h10" />
  </Icon>
);
export const IconAlignRight = (p: IconProps) => (
  <Icon {...p}>
    <path d="M4 6h16M10 10h10M4 14h16M10 18h10" />
  </Icon>
);
export const IconBulletList = (p: IconProps) => (
  <Icon {...p}>
    <path d="M9 6h11M9 12h11M9 18h11" />
    <circle cx="4.5" cy="6" r=".8" />
    <circle cx="4.5" cy="12" r=".8" />
    <circle cx="4.5" cy="18" r=".8" />
  </Icon>
);
export const IconNumberedList = (p: IconProps) => (
  <Icon {...p}>
    <path d="M10 6h10M10 12h10M10 18h10M4 4.5l1.5-.5v4.5M3.5 11.5a1.3 1.3 0 0 1 2.5.5c0 1-2.5 2-2.5 2.5H6M3.5 16.5h2.3l-1.3 1.4a1.2 1.2 0 1 1-1 2" />
  </Icon>
);
export const IconTable = (p: IconProps) => (
  <Icon {...p}>
    <rect x="3" y="4" width="18" height="16" rx="1" />
    <path d="M3 9.5h18M3 15h18M9 4v16M15 4v16" />
  </Icon>
);
export const IconHighlighter = (p: IconProps) => (
  <Icon {...p}>
    <path d="M9 14l-3 3v3h3l3-3M9 14l7-10 4 4-8 9zM14 20h7" />
  </Icon>
);
export const IconSquare = (p: IconProps) => (
  <Icon {...p}>
    <rect x="4" y="4" width="16" height="16" rx="1" />
  </Icon>
);
export const IconCircle = (p: IconProps) => (
  <Icon {...p}>
    <circle cx="12" cy="12" r="8.5" />
  </Icon>
);
export const IconLine = (p: IconProps) => (
  <Icon {...p}>
    <path d="M5 19L19 5" />
  </Icon>
);
export const IconText = (p: IconProps) => (
  <Icon {...p}>
    <path d="M5 6V4h14v2M12 4v16M9 20h6" />
  </Icon>
);
