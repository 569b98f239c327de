import { useEffect, useLayoutEffect, useReducer, useRef, useState } from 'react';
import type { GamePalette } from '../../shared/skins/skins';
import { CabinetCore, pad4 } from './cabinetCore';
import type { ArcadeGame } from './game';

export type ArcadeCabinetProps = { def: ArcadeGame; pal: GamePalette };

const isVisible = () => document.visibilityState !== 'hidden';

export function ArcadeCabinet({ def, pal }: ArcadeCabinetProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const stageRef = useRef<HTMLDivElement>(null);
  const scoreRef = useRef<HTMLSpanElement>(null);
  const [core, setCore] = useState<CabinetCore | null>(null);
  const [, changed] = useReducer((n: number) => n + 1, 0);
  const [focused, setFocused] = useState(false);
  const [visible, setVisible] = useState(isVisible);
  const active = focused && visible;

  // Before the first paint, so a click on the canvas always finds the cabinet.
  useLayoutEffect(() => {
    const canvas = canvasRef.current!;
    const made = new CabinetCore(def, pal, canvas, scoreRef.current!, changed);
    setCore(made);
    const onKey = (down: boolean) => (event: KeyboardEvent) => {
      // Keys typed anywhere else on the page are theirs.
      if (document.activeElement === canvas && made.key(event, down)) event.preventDefault();
    };
    const onKeyDown = onKey(true);
    const onKeyUp = onKey(false);
    // The canvas's own focus events: WebKitGTK sends a canvas blur but no focusout when the window loses
    // the focus, so React's onFocus and onBlur never hear of it.
    const onCanvasFocus = () => setFocused(true);
    const onCanvasBlur = () => {
      setFocused(false);
      made.releaseKeys();
    };
    // Leaving the window takes the focus off the canvas for good: coming back finds the game paused,
    // waiting for a click, instead of running on at the window's first focus event.
    const leave = () => {
      made.releaseKeys();
      if (document.activeElement === canvas) canvas.blur();
    };
    const onVisibility = () => {
      setVisible(isVisible());
      if (!isVisible()) leave();
    };
    canvas.addEventListener('focus', onCanvasFocus);
    canvas.addEventListener('blur', onCanvasBlur);
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    window.addEventListener('blur', leave);
    document.addEventListener('visibilitychange', onVisibility);
    const stage = stageRef.current!;
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => made.measure(stage));
    observer?.observe(stage);
    return () => {
      made.stop();
      observer?.disconnect();
      canvas.removeEventListener('focus', onCanvasFocus);
      canvas.removeEventListener('blur', onCanvasBlur);
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('keyup', onKeyUp);
      window.removeEventListener('blur', leave);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [def, pal]);

  useEffect(() => core?.setActive(active), [core, active]);

  const phase = core?.phase ?? 'idle';
  const best = core?.best ?? 0;
  const focusThen = (then?: () => void) => () => {
    canvasRef.current!.focus();
    then?.();
  };
  const press = focusThen(() => core?.press());

  return (
    <div className="arcade">
      <div className="arcade-hud">
        <span>
          Score <span className="arcade-stat-num" ref={scoreRef}>0000</span>
        </span>
        <span className="right">
          Hi <span className="arcade-stat-num">{pad4(best)}</span>
        </span>
      </div>
      <div className="arcade-stage" ref={stageRef}>
        <canvas
          ref={canvasRef}
          className="arcade-canvas"
          tabIndex={0}
          role="application"
          aria-label={`${def.title}. Click to play.`}
          onClick={press}
        />
        {phase === 'idle' && (
          <div className="arcade-overlay" onClick={press}>
            <div className="arcade-kicker">{def.kicker}</div>
            <div className="arcade-title">{def.title}</div>
            <div className="arcade-rule" />
            <div className="arcade-sub">{def.controls}</div>
          </div>
        )}
        {phase === 'over' && core && (
          <div className="arcade-overlay over">
            <div className="arcade-kicker">Final Edition</div>
            <div className="arcade-title">Game Over</div>
            <div className="arcade-rule" />
            <div className="arcade-final">{pad4(core.finalScore)}</div>
            <div className="arcade-sub">
              {core.finalScore > 0 && core.finalScore >= best ? 'New record' : `Best ${pad4(best)}`}
            </div>
            <button type="button" className="btn primary arcade-retry" onClick={focusThen(() => core.start())}>
              Retry
            </button>
          </div>
        )}
        {phase === 'playing' && !active && (
          <div className="arcade-overlay paused" onClick={focusThen()}>
            <div className="arcade-title small">Paused</div>
            <div className="arcade-sub">Click to resume</div>
          </div>
        )}
      </div>
      <div className="arcade-hint">
        <i className="arcade-diamond" />
        <span>{def.hint}</span>
      </div>
    </div>
  );
}
