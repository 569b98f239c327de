import { memo } from 'react';
import { Rnd } from 'react-rnd';
import { SLIDE_HEIGHT, SLIDE_WIDTH, type Slide, type SlideElement } from '../formats';
import { roundHalfUp } from './deck';
import { SlideElementView, type TextEditing } from './SlideElementView';

export type StageEditing = TextEditing & {
  selectedId: string | null;
  onSelect: (id: string | null) => void;
  onChange: (id: string, change: Partial<SlideElement>) => void;
};

type Props = {
  slide: Slide;
  workspaceDir: string;
  scale: number;
  // Edit handlers, or none when presenting.
  editing?: StageEditing;
};

const layer = (scale: number) => ({
  width: SLIDE_WIDTH,
  height: SLIDE_HEIGHT,
  transform: `scale(${scale})`,
  transformOrigin: '0 0',
});

export function SlideStage({ slide, workspaceDir, scale, editing }: Props) {
  const box = { width: SLIDE_WIDTH * scale, height: SLIDE_HEIGHT * scale, background: slide.background };
  if (!editing) {
    return (
      <div className="present-stage" style={box}>
        <SlideDrawing slide={slide} workspaceDir={workspaceDir} scale={scale} />
      </div>
    );
  }
  return (
    <div className="slide-stage" style={box} onMouseDown={() => editing.onSelect(null)}>
      <div className="slide-layer" style={layer(scale)}>
        {slide.elements.map((element) => (
          <EditableElement
            key={element.id}
            element={element}
            workspaceDir={workspaceDir}
            scale={scale}
            selected={element.id === editing.selectedId}
            editing={editing}
          />
        ))}
      </div>
    </div>
  );
}

// The slide's elements at their places, none editable: present mode and the thumbnails.
export const SlideDrawing = memo(function SlideDrawing({
  slide,
  workspaceDir,
  scale,
}: {
  slide: Slide;
  workspaceDir: string;
  scale: number;
}) {
  return (
    <div className="slide-layer" style={{ ...layer(scale), background: slide.background }}>
      {slide.elements.map((element) => (
        <div
          key={element.id}
          className={`slide-el ${element.type}`}
          style={{ left: element.x, top: element.y, width: element.w, height: element.h }}
        >
          <SlideElementView element={element} workspaceDir={workspaceDir} />
        </div>
      ))}
    </div>
  );
});

// The selected element's corners are drawn, so that where it resizes can be seen.
const CORNER_HANDLES = {
  topLeft: 'slide-handle',
  topRight: 'slide-handle',
  bottomLeft: 'slide-handle',
  bottomRight: 'slide-handle',
};

function EditableElement({
  element,
  workspaceDir,
  scale,
  selected,
  editing,
}: {
  element: SlideElement;
  workspaceDir: string;
  scale: number;
  selected: boolean;
  editing: StageEditing;
}) {
  const editingText = selected && element.type === 'text';
  return (
    <Rnd
      className={`slide-el ${element.type}${selected ? ' selected' : ''}`}
      scale={scale}
      bounds="parent"
      position={{ x: element.x, y: element.y }}
      size={{ width: element.w, height: element.h }}
      disableDragging={editingText}
      resizeHandleClasses={selected ? CORNER_HANDLES : undefined}
      onMouseDown={(event) => {
        event.stopPropagation();
        if (!selected) editing.onSelect(element.id);
      }}
      onDragStop={(_event, drag) => {
        editing.onChange(element.id, { x: roundHalfUp(drag.x), y: roundHalfUp(drag.y) });
      }}
      onResizeStop={(_event, _direction, ref, _delta, position) => {
        editing.onChange(element.id, {
          w: roundHalfUp(ref.offsetWidth),
          h: roundHalfUp(ref.offsetHeight),
          x: roundHalfUp(position.x),
          y: roundHalfUp(position.y),
        });
      }}
    >
      <SlideElementView element={element} workspaceDir={workspaceDir} editable={editingText} editing={editing} />
    </Rnd>
  );
}
