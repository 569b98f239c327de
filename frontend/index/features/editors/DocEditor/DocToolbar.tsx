import type { Editor } from '@tiptap/core';
import { useEditorState } from '@tiptap/react';
import { useState, type ReactNode } from 'react';
import {
  IconAlignCenter,
  IconAlignLeft,
  IconAlignRight,
  IconBold,
  IconBulletList,
  IconHighlighter,
  IconImage,
  IconItalic,
  IconLink,
  IconNumberedList,
  IconRedo,
  IconStrike,
  IconTable,
  IconTrash,
  IconUnderline,
  IconUndo,
} from '../../../shared/icons';
import { FONT_CHOICES, HIGHLIGHT_SWATCHES, SIZE_CHOICES, TEXT_SWATCHES, fontLabel } from './docChoices';

type BlockChoice = 'p' | '1' | '2' | '3';

// What the toolbar shows, read on every transaction; the toolbar redraws only when it changes.
function readToolbarState(editor: Editor) {
  const level = ([1, 2, 3] as const).find((n) => editor.isActive('heading', { level: n }));
  return {
    canUndo: editor.can().undo(),
    canRedo: editor.can().redo(),
    block: (level ? String(level) : 'p') as BlockChoice,
    bold: editor.isActive('bold'),
    italic: editor.isActive('italic'),
    underline: editor.isActive('underline'),
    strike: editor.isActive('strike'),
    highlight: editor.isActive('highlight'),
    left: editor.isActive({ textAlign: 'left' }),
    center: editor.isActive({ textAlign: 'center' }),
    right: editor.isActive({ textAlign: 'right' }),
    bulletList: editor.isActive('bulletList'),
    orderedList: editor.isActive('orderedList'),
    taskList: editor.isActive('taskList'),
    blockquote: editor.isActive('blockquote'),
    codeBlock: editor.isActive('codeBlock'),
    link: editor.isActive('link'),
    inTable: editor.isActive('table'),
  };
}

function Button({
  title,
  on,
  disabled,
  run,
  children,
  className,
}: {
  title: string;
  on?: boolean;
  disabled?: boolean;
  run: () => void;
  children: ReactNode;
  className?: string;
}) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      className={`tb-btn${on ? ' on' : ''}${className ? ` ${className}` : ''}`}
      disabled={disabled}
      onMouseDown={(event) => event.preventDefault()}
      onClick={run}
    >
      {children}
    </button>
  );
}

const Swatch = ({ color }: { color: string }) => <span className="tb-swatch-chip" style={{ background: color }} />;
const Divider = () => <span className="tb-sep" />;

export function DocToolbar({
  editor,
  onLink,
  onImage,
}: {
  editor: Editor;
  onLink: () => void;
  onImage: () => void;
}) {
  const state = useEditorState({ editor, selector: ({ editor: e }) => readToolbarState(e) });
  const [font, setFont] = useState('');
  const [size, setSize] = useState('');
  const [color, setColor] = useState('#131210');
  const chain = () => editor.chain().focus();

  const chooseBlock = (value: BlockChoice) => {
    if (value === 'p') chain().setParagraph().run();
    else chain().toggleHeading({ level: Number(value) as 1 | 2 | 3 }).run();
  };
  const chooseFont = (value: string) => {
    setFont(value);
    if (value) chain().setFontFamily(value).run();
    else chain().unsetFontFamily().run();
  };
  const chooseSize = (value: string) => {
    setSize(value);
    if (value) chain().setFontSize(value).run();
    else chain().unsetFontSize().run();
  };

  return (
    <div className="editor-toolbar" role="toolbar">
      <Button title="Undo" disabled={!state.canUndo} run={() => chain().undo().run()}>
        <IconUndo size={15} />
      </Button>
      <Button title="Redo" disabled={!state.canRedo} run={() => chain().redo().run()}>
        <IconRedo size={15} />
      </Button>
      <Divider />
      <select
        className="tb-select"
        title="Block"
        value={state.block}
        onChange={(event) => chooseBlock(event.target.value as BlockChoice)}
      >
        <option value="p">Paragraph</option>
        <option value="1">Heading 1</option>
        <option value="2">Heading 2</option>
        <option value="3">Heading 3</option>
      </select>
      <select className="tb-select" title="Font" value={font} onChange={(event) => chooseFont(event.target.value)}>
        {FONT_CHOICES.map((value) => (
          <option key={value} value={value}>
            {fontLabel(value)}
          </option>
        ))}
      </select>
      <select className="tb-select" title="Size" value={size} onChange={(event) => chooseSize(event.target.value)}>
        {SIZE_CHOICES.map((value) => (
          <option key={value} value={value}>
            {value || 'Size'}
          </option>
        ))}
      </select>
      <Divider />
      <Button title="Bold" on={state.bold} run={() => chain().toggleBold().run()}>
        <IconBold size={15} />
      </Button>
      <Button title="Italic" on={state.italic} run={() => chain().toggleItalic().run()}>
        <IconItalic size={15} />
      </Button>
      <Button title="Underline" on={state.underline} run={() => chain().toggleUnderline().run()}>
        <IconUnderline size={15} />
      </Button>
      <Button title="Strikethrough" on={state.strike} run={() => chain().toggleStrike().run()}>
        <IconStrike size={15} />
      </Button>
      <input
        type="color"
        className="tb-color"
        title="Text color"
        value={color}
        onChange={(event) => {
          setColor(event.target.value);
          chain().setColor(event.target.value).run();
        }}
      />
      {TEXT_SWATCHES.map((swatch) => (
        <Button key={swatch} title={swatch} className="tb-swatch" run={() => chain().setColor(swatch).run()}>
          <Swatch color={swatch} />
        </Button>
      ))}
      <Button
        title="Highlight"
        on={state.highlight}
        run={() => chain().toggleHighlight({ color: HIGHLIGHT_SWATCHES[0] }).run()}
      >
        <IconHighlighter size={15} />
      </Button>
      {HIGHLIGHT_SWATCHES.map((swatch) => (
        <Button
          key={swatch}
          title={`Highlight ${swatch}`}
          className="tb-swatch"
          run={() => chain().toggleHighlight({ color: swatch }).run()}
        >
          <Swatch color={swatch} />
        </Button>
      ))}
      <Divider />
      <Button title="Align left" on={state.left} run={() => chain().setTextAlign('left').run()}>
        <IconAlignLeft size={15} />
      </Button>
      <Button title="Align center" on={state.center} run={() => chain().setTextAlign('center').run()}>
        <IconAlignCenter size={15} />
      </Button>
      <Button title="Align right" on={state.right} run={() => chain().setTextAlign('right').run()}>
        <IconAlignRight size={15} />
      </Button>
      <Divider />
      <Button title="Bullet list" on={state.bulletList} run={() => chain().toggleBulletList().run()}>
        <IconBulletList size={15} />
      </Button>
      <Button title="Numbered list" on={state.orderedList} run={() => chain().toggleOrderedList().run()}>
        <IconNumberedList size={15} />
      </Button>
      <Button title="Checklist" on={state.taskList} run={() => chain().toggleTaskList().run()}>
        <span style={{ fontSize: 13 }}>☑</span>
      </Button>
      <Button title="Quote" on={state.blockquote} run={() => chain().toggleBlockquote().run()}>
        <span style={{ fontSize: 15 }}>❝</span>
      </Button>
      <Button title="Code block" on={state.codeBlock} run={() => chain().toggleCodeBlock().run()}>
        <span className="tb-mono">&lt;/&gt;</span>
      </Button>
      <Divider />
      <Button title="Link" on={state.link} run={onLink}>
        <IconLink size={15} />
      </Button>
      <Button title="Image" run={onImage}>
        <IconImage size={15} />
      </Button>
      <Button
        title="Insert table"
        run={() => chain().insertTable({ rows: 3, cols: 3, withHeaderRow: true }).run()}
      >
        <IconTable size={15} />
      </Button>
      {state.inTable && (
        <>
          <Button title="Add row" run={() => chain().addRowAfter().run()}>
            +row
          </Button>
          <Button title="Add column" run={() => chain().addColumnAfter().run()}>
            +col
          </Button>
          <Button title="Delete row" run={() => chain().deleteRow().run()}>
            −row
          </Button>
          <Button title="Delete column" run={() => chain().deleteColumn().run()}>
            −col
          </Button>
          <Button title="Delete table" run={() => chain().deleteTable().run()}>
            <IconTrash size={14} />
          </Button>
        </>
      )}
      <Button title="Clear formatting" run={() => chain().unsetAllMarks().clearNodes().run()}>
        <span style={{ fontSize: 11 }}>⌫</span>
      </Button>
    </div>
  );
}
