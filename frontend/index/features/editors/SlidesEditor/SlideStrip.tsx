import { memo } from 'react';
import type { Slide } from '../formats';
import { IconPlus, IconTrash } from '../../../shared/icons';
import { SlideDrawing } from './SlideStage';

const THUMB_SCALE = 148 / 960;

type Props = {
  slides: Slide[];
  current: number;
  workspaceDir: string;
  onChoose: (index: number) => void;
  onAdd: () => void;
  onDuplicate: () => void;
  onMove: (by: -1 | 1) => void;
  onDelete: () => void;
};

export function SlideStrip({ slides, current, workspaceDir, onChoose, onAdd, onDuplicate, onMove, onDelete }: Props) {
  return (
    <div className="slide-strip">
      {slides.map((slide, index) => (
        <SlideThumb
          key={slide.id}
          slide={slide}
          index={index}
          on={index === current}
          workspaceDir={workspaceDir}
          onChoose={onChoose}
        />
      ))}
      <div className="graph-row-tools">
        <button type="button" className="btn sm" onClick={onAdd}>
          <IconPlus size={11} /> Slide
        </button>
        <button type="button" className="btn sm" onClick={onDuplicate}>
          Duplicate
        </button>
        <button type="button" className="btn sm" onClick={() => onMove(-1)}>
          ↑
        </button>
        <button type="button" className="btn sm" onClick={() => onMove(1)}>
          ↓
        </button>
        <button
          type="button"
          className="btn sm"
          aria-label="Delete slide"
          title="Delete slide"
          disabled={slides.length <= 1}
          onClick={onDelete}
        >
          <IconTrash size={11} />
        </button>
      </div>
    </div>
  );
}

// Drawn again only when its slide, place or state changes.
const SlideThumb = memo(function SlideThumb({
  slide,
  index,
  on,
  workspaceDir,
  onChoose,
}: {
  slide: Slide;
  index: number;
  on: boolean;
  workspaceDir: string;
  onChoose: (index: number) => void;
}) {
  return (
    <div className={`slide-thumb${on ? ' on' : ''}`} onClick={() => onChoose(index)}>
      <SlideDrawing slide={slide} workspaceDir={workspaceDir} scale={THUMB_SCALE} />
      <span className="thumb-n">{index + 1}</span>
    </div>
  );
});
