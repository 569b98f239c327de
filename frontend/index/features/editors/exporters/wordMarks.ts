// What the Word writer drops, carried past it. Before the writer runs, checklists become paragraphs with a
// ☐/☑ mark and rules become a marked empty paragraph; each text's character marks (bold, italic, underline,
// strike-through, highlight, sub- and superscript) are written as a private prefix of the text, since the
// writer loses most of them and any mark nested in another. After it ran, each prefix becomes its run's
// properties and each marked paragraph a bottom border.

const OPEN = '\uE000';
const CLOSE = '\uE001';
const RULE = '\uE002';
const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';

// The elements whose meaning goes into the prefix; they are unwrapped, their text kept.
const MARK_OF: Record<string, string> = {
  STRONG: 'b',
  B: 'b',
  EM: 'i',
  I: 'i',
  U: 'u',
  S: 'strike',
  DEL: 'strike',
  STRIKE: 'strike',
  SUB: 'sub',
  SUP: 'sup',
};

// Word's highlight colours that keep dark text readable, with their hues.
const HIGHLIGHTS: Array<[string, number]> = [
  ['red', 0],
  ['yellow', 60],
  ['green', 120],
  ['cyan', 180],
  ['magenta', 300],
];

function hueOf(color: string): number | null {
  const match = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(color.trim());
  if (!match) return null;
  const [r, g, b] = match.slice(1).map((hex) => parseInt(hex, 16) / 255);
  const max = Math.max(r, g, b);
  const span = max - Math.min(r, g, b);
  if (span === 0) return null;
  const hue = max === r ? ((g - b) / span) % 6 : max === g ? (b - r) / span + 2 : (r - g) / span + 4;
  return (hue * 60 + 360) % 360;
}

// The Word highlight nearest in hue to a CSS colour; yellow for none or a grey.
export function wordHighlight(color: string | null): string {
  const hue = color ? hueOf(color) : null;
  if (hue === null) return 'yellow';
  const distance = (to: number) => Math.min(Math.abs(hue - to), 360 - Math.abs(hue - to));
  return HIGHLIGHTS.reduce((best, next) => (distance(next[1]) < distance(best[1]) ? next : best))[0];
}

function checklistsToParagraphs(doc: Document) {
  // Innermost first, so an inner list's paragraphs move out with its item's other blocks.
  const lists = [...doc.body.querySelectorAll('ul[data-type="taskList"]')].reverse();
  for (const list of lists) {
    let depth = 0;
    for (let at = list.parentElement; at; at = at.parentElement) if (at.matches('li[data-type="taskItem"]')) depth++;
    const blocks: Element[] = [];
    for (const item of [...list.children]) {
      const content = [...(item.querySelector(':scope > div')?.children ?? [])];
      const box = doc.createTextNode(item.getAttribute('data-checked') === 'true' ? '☑ ' : '☐ ');
      if (content[0]?.tagName === 'P') content[0].prepend(box);
      else {
        const line = doc.createElement('p');
        line.append(box);
        content.unshift(line);
      }
      for (const block of content) {
        if (depth > 0 && !block.hasAttribute('data-indented')) {
          (block as HTMLElement).style.marginLeft = `${depth * 24}px`;
          block.setAttribute('data-indented', '');
        }
        blocks.push(block);
      }
    }
    list.replaceWith(...blocks);
  }
  for (const block of doc.body.querySelectorAll('[data-indented]')) block.removeAttribute('data-indented');
}

function marksOf(text: Text, root: Element): string[] {
  const marks = new Set<string>();
  for (let at = text.parentElement; at && at !== root; at = at.parentElement) {
    const mark = MARK_OF[at.tagName];
    if (mark) marks.add(mark);
    if (at.tagName === 'MARK') marks.add(`highlight=${wordHighlight(at.getAttribute('data-color'))}`);
  }
  return [...marks].sort();
}

// The editor's HTML as the Word writer should be given it.
export function markForWord(html: string): string {
  const doc = new DOMParser().parseFromString(html, 'text/html');
  checklistsToParagraphs(doc);
  for (const rule of [...doc.body.querySelectorAll('hr')]) {
    const line = doc.createElement('p');
    line.textContent = RULE;
    rule.replaceWith(line);
  }
  const walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT);
  const texts: Text[] = [];
  while (walker.nextNode()) texts.push(walker.currentNode as Text);
  for (const text of texts) {
    const marks = marksOf(text, doc.body);
    if (marks.length === 0 || text.data === '') continue;
    // A span of its own, so the text stays apart from its neighbours once the marks' elements are gone.
    const span = doc.createElement('span');
    text.replaceWith(span);
    span.append(`${OPEN}${marks.join(';')}${CLOSE}${text.data}`);
  }
  for (const element of [...doc.body.querySelectorAll(Object.keys(MARK_OF).join(',') + ',mark')])
    element.replaceWith(...element.childNodes);
  return doc.body.innerHTML;
}

// Run and paragraph properties in the order Word's schema requires them.
const RUN_ORDER = ['rStyle', 'rFonts', 'b', 'bCs', 'i', 'iCs', 'caps', 'smallCaps', 'strike', 'dstrike', 'outline',
  'shadow', 'emboss', 'imprint', 'noProof', 'snapToGrid', 'vanish', 'webHidden', 'color', 'spacing', 'w', 'kern',
  'position', 'sz', 'szCs', 'highlight', 'u', 'effect', 'bdr', 'shd', 'fitText', 'vertAlign'];
const PARAGRAPH_ORDER = ['pStyle', 'keepNext', 'keepLines', 'pageBreakBefore', 'framePr', 'widowControl', 'numPr',
  'suppressLineNumbers', 'pBdr'];

// Puts `child` into `parent` before the first child that comes after it in `order`, unless one of its name is there.
function place(parent: Element, child: Element, order: string[]) {
  const rank = (element: Element) => {
    const at = order.indexOf(element.localName);
    return at < 0 ? order.length : at;
  };
  const children = [...parent.children];
  if (children.some((existing) => existing.localName === child.localName)) return;
  parent.insertBefore(child, children.find((existing) => rank(existing) > rank(child)) ?? null);
}

function properties(doc: Document, owner: Element, name: string): Element {
  const found = [...owner.children].find((child) => child.namespaceURI === W && child.localName === name);
  if (found) return found;
  const created = doc.createElementNS(W, `w:${name}`);
  owner.insertBefore(created, owner.firstChild);
  return created;
}

function element(doc: Document, name: string, attributes: Record<string, string> = {}): Element {
  const created = doc.createElementNS(W, `w:${name}`);
  for (const [key, value] of Object.entries(attributes)) created.setAttributeNS(W, `w:${key}`, value);
  return created;
}

function runProperty(doc: Document, mark: string): Element {
  if (mark.startsWith('highlight=')) return element(doc, 'highlight', { val: mark.slice('highlight='.length) });
  if (mark === 'u') return element(doc, 'u', { val: 'single' });
  if (mark === 'sub' || mark === 'sup') return element(doc, 'vertAlign', { val: mark === 'sub' ? 'subscript' : 'superscript' });
  return element(doc, mark);
}

// The writer's word/document.xml with every prefix turned into its run's properties and every rule into a border.
export function applyWordMarks(documentXml: string): string {
  const doc = new DOMParser().parseFromString(documentXml, 'application/xml');
  for (const text of [...doc.getElementsByTagNameNS(W, 't')]) {
    const run = text.parentElement;
    const value = text.textContent ?? '';
    if (!run) continue;
    if (value === RULE) {
      const paragraph = run.parentElement;
      if (paragraph?.localName !== 'p') continue;
      text.textContent = '';
      const border = element(doc, 'pBdr');
      border.append(element(doc, 'bottom', { val: 'single', sz: '6', space: '1', color: 'auto' }));
      place(properties(doc, paragraph, 'pPr'), border, PARAGRAPH_ORDER);
      continue;
    }
    if (!value.startsWith(OPEN)) continue;
    const end = value.indexOf(CLOSE);
    if (end < 0) continue;
    text.textContent = value.slice(end + 1);
    const runProperties = properties(doc, run, 'rPr');
    for (const mark of value.slice(1, end).split(';')) place(runProperties, runProperty(doc, mark), RUN_ORDER);
  }
  return new XMLSerializer().serializeToString(doc);
}
