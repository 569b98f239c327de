import { memo, useMemo, useState, type FocusEvent, type KeyboardEvent } from 'react';
import type { SlideElement } from '../formats';
import { convertFileSrc } from '../../../shared/bridge';
import { joinPath } from '../../../shared/joinPath';
import { lineThickness } from './deck';
import { sanitizeSlideHtml } from './slideHtml';

// The text box being edited announces itself, so the editor can take its text when it closes.
export type TextEditing = {
  onFocus: (id: string, box: HTMLElement) => void;
  onCommit: (id: string, html: string) => void;
};

type Props = {
  element: SlideElement;
  workspaceDir: string;
  editable?: boolean;
  editing?: TextEditing;
};

export const SlideElementView = memo(function SlideElementView({ element, workspaceDir, editable, editing }: Props) {
  if (element.type === 'text') return <TextView element={element} editable={editable} editing={editing} />;
  if (element.type === 'image') return <ImageView key={element.src} src={element.src} workspaceDir={workspaceDir} />;
  if (element.type === 'shape' && element.shape === 'line') {
    const { w, h } = element;
    return (
      <svg className="slide-el-line" viewBox={`0 0 ${w} ${h}`} preserveAspectRatio="none" width="100%" height="100%">
        <line x1="0" y1={h / 2} x2={w} y2={h / 2} stroke={element.stroke ?? '#131210'} strokeWidth={lineThickness(h)} />
      </svg>
    );
  }
  if (element.type === 'shape') {
    return (
      <div
        className="slide-el-shape"
        style={{
          background: element.fill ?? '#c9def7',
          border: element.stroke ? `2px solid ${element.stroke}` : 'none',
          borderRadius: element.shape === 'ellipse' ? '50%' : 0,
        }}
      />
    );
  }
  return null;
});

function TextView({
  element,
  editable,
  editing,
}: {
  element: Extract<SlideElement, { type: 'text' }>;
  editable?: boolean;
  editing?: TextEditing;
}) {
  const html = useMemo(() => sanitizeSlideHtml(element.html ?? ''), [element.html]);
  const blur = (event: FocusEvent<HTMLDivElement>) => editing?.onCommit(element.id, event.currentTarget.innerHTML);
  // Escape leaves the box, which hands its text over as any other way out does.
  const leaveOnEscape = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape') event.currentTarget.blur();
  };
  return (
    <div
      className="slide-el-text-inner"
      contentEditable={editable || undefined}
      suppressContentEditableWarning
      onFocus={editable ? (event) => editing?.onFocus(element.id, event.currentTarget) : undefined}
      onBlur={editable ? blur : undefined}
      onKeyDown={editable ? leaveOnEscape : undefined}
      style={{
        fontSize: element.fontSize ?? 18,
        color: element.color ?? '#131210',
        textAlign: element.align ?? 'left',
      }}
      dangerouslySetInnerHTML={{ __html: html }}
    />
  );
}

// A picture whose file is gone leaves the box empty.
function ImageView({ src, workspaceDir }: { src: string; workspaceDir: string }) {
  const [missing, setMissing] = useState(false);
  if (missing || typeof src !== 'string') return null;
  return (
    <img
      className="slide-el-img"
      src={convertFileSrc(joinPath(workspaceDir, src))}
      alt=""
      draggable={false}
      onError={() => setMissing(true)}
    />
  );
}
