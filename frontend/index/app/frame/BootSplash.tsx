export function BootSplash() {
  return (
    <div className="boot-splash">
      <span className="boot-splash-name">Quorvella</span>
    </div>
  );
}
