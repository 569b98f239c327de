// Page side of the arcade frame-rate benchmark: the body of an async function of (game, seconds), run in
// the real page by arcade-fps.mjs (Chromium) and quorvella-window-arcade-bench (the window).
// First the page's empty requestAnimationFrame loop with the cabinet idle, then the same loop while the
// game runs: The Climb with Arrow Right held, restarted when over; Dodge from past step 2,400.
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const wait = async (find) => {
  for (;;) {
    const found = find();
    if (found) return found;
    await sleep(20);
  }
};
const framesPerSecond = (ms) =>
  new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const tick = () => {
      frames++;
      const elapsed = performance.now() - start;
      if (elapsed < ms) requestAnimationFrame(tick);
      else resolve(frames / (elapsed / 1000));
    };
    requestAnimationFrame(tick);
  });
const score = () => Number(document.querySelector('.arcade-hud .arcade-stat-num').textContent);
const key = (type, name) => window.dispatchEvent(new KeyboardEvent(type, { key: name, bubbles: true }));

await wait(() => document.querySelector('.arcade-overlay'));
await sleep(1000);
const empty = await framesPerSecond(seconds * 1000);

// Every Dodge block falls at the left edge, so the player in the middle lives on past step 2,400.
if (game === 'dodge') Math.random = () => 0;
document.querySelector('.arcade-overlay').click();
if (game === 'climb') key('keydown', 'ArrowRight');
let restarts = 0;
const retry = setInterval(() => {
  const button = document.querySelector('.arcade-retry');
  if (button) {
    button.click();
    if (game === 'climb') key('keydown', 'ArrowRight');
    restarts++;
  }
}, 50);
// Dodge shows one point per five steps.
if (game === 'dodge') await wait(() => score() >= 481);
const before = { score: score(), at: performance.now() };
const running = await framesPerSecond(seconds * 1000);
const after = { score: score(), at: performance.now() };
clearInterval(retry);
return JSON.stringify({
  game,
  devicePixelRatio,
  empty: Number(empty.toFixed(2)),
  running: Number(running.toFixed(2)),
  ratio: Number((running / empty).toFixed(3)),
  stepsPerSecond: game === 'dodge' ? Number((((after.score - before.score) * 5) / ((after.at - before.at) / 1000)).toFixed(1)) : null,
  restarts,
  focused: document.activeElement === document.querySelector('.arcade-canvas'),
});
