// quorvella-window-scores: the real window program with a probe for the study-break arcade.
// "play": once the start page has loaded, clicks the sidebar's canvas, waits for "Game Over", prints
// "QUORVELLA_SCORES {…}" and closes the window at once. "read": prints the best score the box shows.
// "away" (driven by away_under_xvfb.sh): once the window has the focus, starts a game and prints
// "QUORVELLA_ARCADE_PLAYING"; once another window has taken the focus and the game shows it paused, prints
// "QUORVELLA_ARCADE_AWAY {…}"; once the focus is back, checks that the game still waits, resumes it with a
// click and prints "QUORVELLA_SCORES {…}".
// Usage: quorvella-window-scores play|read|away
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <string>

#include "offline_hooks.hpp"
#include "script_result.hpp"
#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"

namespace {
const char* kWait = R"JS(
const wait = async (find, ms) => {
  for (const end = Date.now() + ms; Date.now() < end; await new Promise((r) => setTimeout(r, 20))) {
    const found = find();
    if (found) return found;
  }
  return null;
};
const key = 'quorvella:arcade:' + game;
const score = () => document.querySelector('.arcade-hud .arcade-stat-num').textContent;
)JS";

const char* kPlay = R"JS(
const canvas = await wait(() => document.querySelector('.arcade-canvas'), 30000);
if (!canvas) return JSON.stringify({ error: 'no canvas' });
canvas.dispatchEvent(new MouseEvent('click', { bubbles: true }));
const final = await wait(() => document.querySelector('.arcade-final'), 60000);
return JSON.stringify({ final: final && final.textContent, stored: localStorage.getItem(key),
  overlays: [...document.querySelectorAll('.arcade-overlay')].map((o) => o.className),
  focus: document.activeElement && document.activeElement.className, hasFocus: document.hasFocus(),
  visibility: document.visibilityState, score: document.querySelector('.arcade-stat-num').textContent });
)JS";

const char* kRead = R"JS(
const best = await wait(() => document.querySelector('.arcade-hud .right .arcade-stat-num'), 30000);
return JSON.stringify({ best: best && best.textContent, stored: localStorage.getItem(key) });
)JS";

// The three stages of "away", each run when the one before has answered.
const char* kAwayStart = R"JS(
if (!(await wait(() => document.hasFocus(), 30000))) return JSON.stringify({ error: 'the window never had the focus' });
// Every block falls at the left edge, away from the player: the game goes on for as long as it is played.
Math.random = () => 0;
const canvas = await wait(() => document.querySelector('.arcade-canvas'), 30000);
if (!canvas) return JSON.stringify({ error: 'no canvas' });
canvas.dispatchEvent(new MouseEvent('click', { bubbles: true }));
const running = await wait(() => Number(score()) >= 1, 60000);
return JSON.stringify({ running: !!running });
)JS";

const char* kAwayLeft = R"JS(
const paused = await wait(() => document.querySelector('.arcade-overlay.paused'), 30000);
// The loop stops once the pause has rendered.
await new Promise((r) => setTimeout(r, 200));
return JSON.stringify({ paused: !!paused, hasFocus: document.hasFocus(), score: score() });
)JS";

const char* kAwayBack = R"JS(
const back = await wait(() => document.hasFocus(), 30000);
const away = score();
// A game that went on by itself would have scored in this time: Dodge scores every fifth step.
await new Promise((r) => setTimeout(r, 1000));
const waiting = { back: !!back, away, score: score(),
  overlays: [...document.querySelectorAll('.arcade-overlay')].map((o) => o.className) };
const overlay = document.querySelector('.arcade-overlay.paused');
if (overlay) overlay.dispatchEvent(new MouseEvent('click', { bubbles: true }));
const resumed = await wait(() => score() !== waiting.score, 30000);
return JSON.stringify({ waiting, resumed: !!resumed, overlays: document.querySelectorAll('.arcade-overlay').length,
  focus: document.activeElement && document.activeElement.className });
)JS";

const char* script = nullptr;
bool away = false;
GtkWindow* main_window = nullptr;

[[noreturn]] void script_failed(const char* what, GError* error) {
  std::printf("QUORVELLA_SCORES_FAILED %s: %s\n", what, error ? error->message : "no result");
  std::fflush(stdout);
  _exit(1);
}

void run_script(WebKitWebView* view, const std::string& body, GAsyncReadyCallback done) {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "game", "s", "dodge");
  webkit_web_view_call_async_javascript_function(view, (std::string(kWait) + body).c_str(), -1,
                                                 g_variant_dict_end(&arguments), nullptr, nullptr, nullptr, done,
                                                 nullptr);
}

void probe_done(GObject* view, GAsyncResult* result, gpointer);

void away_left(GObject* view, GAsyncResult* result, gpointer) {
  std::printf("QUORVELLA_ARCADE_AWAY %s\n", qv::probe::script_result(view, result, "away", script_failed).c_str());
  std::fflush(stdout);
  run_script(WEBKIT_WEB_VIEW(view), kAwayBack, probe_done);
}

void away_started(GObject* view, GAsyncResult* result, gpointer) {
  std::printf("QUORVELLA_ARCADE_PLAYING %s\n", qv::probe::script_result(view, result, "start", script_failed).c_str());
  std::fflush(stdout);
  run_script(WEBKIT_WEB_VIEW(view), kAwayLeft, away_left);
}

void probe_done(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  char* text = value ? jsc_value_to_string(value) : nullptr;
  std::printf("QUORVELLA_SCORES %s\n", text ? text : (error ? error->message : "no result"));
  std::fflush(stdout);
  g_free(text);
  // At once, the way a user closes the window right after a game.
  gtk_window_close(main_window);
}

gboolean time_out(gpointer) {
  std::printf("QUORVELLA_SCORES_FAILED time-out\n");
  std::fflush(stdout);
  _exit(1);
}
}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc < 2 ? "" : argv[1];
  if (mode != "play" && mode != "read" && mode != "away") {
    std::fprintf(stderr, "usage: %s play|read|away\n", argv[0]);
    return 2;
  }
  away = mode == "away";
  script = mode == "play" ? kPlay : mode == "read" ? kRead : kAwayStart;
  qv::platform::RunHooks hooks = qv::probe::offline_hooks();
  hooks.prepare = [](qv::App&) { g_timeout_add_seconds(180, time_out, nullptr); };
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    run_script(shell.view, script, away ? away_started : probe_done);
  };
  qv::platform::app_entry(1, argv, hooks);
}
