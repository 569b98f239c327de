export type ArcadeBoxProps = { onChoose: () => void };

// Stands in for the study-break game; its bar button already opens the skins and games chooser.
export function ArcadeBox({ onChoose }: ArcadeBoxProps) {
  return (
    <div className="arcade-box-bar" data-placeholder="ArcadeBox">
      <span>ArcadeBox</span>
      <button type="button" className="arcade-choose-btn" onClick={onChoose}>
        Games &amp; skins
      </button>
    </div>
  );
}
