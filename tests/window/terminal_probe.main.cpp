// quorvella-terminal-probe: the real window program driving its Terminal tab. Shell 1 prints a tick every 50 ms;
// Shell 2, opened after it, asks the widget the queries it answers (DECRQM for a DEC and an ANSI mode, primary
// and secondary DA, DSR) and XTVERSION, which it leaves unanswered, keeps the answers in answers.txt of the
// workspace and prints "after"; then it edits notes.txt of the workspace in vim and quits. Then it shows Shell 1 again and waits for its ticks to grow, reads what lies
// under its last row, saves a snapshot of the view as SNAPSHOT_PNG, prints "QUORVELLA_TERMINAL_PROBE {…}" and
// closes the window.
// Usage: quorvella-terminal-probe SNAPSHOT_PNG
#include <unistd.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <string>

#include "offline_hooks.hpp"
#include "script_result.hpp"
#include "snapshot_png.hpp"
#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"

namespace {
const char* kProbe = R"JS(
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const until = async (test, ms) => {
  for (const start = Date.now(); Date.now() - start < ms; await pause(50)) {
    const value = test();
    if (value) return value;
  }
  return null;
};
const frames = () => [...document.querySelectorAll('.terminal-frame')];
const screen = (frame) =>
  [...(frame?.querySelectorAll('.xterm-rows > div') ?? [])].map((row) => row.textContent.replace(/\u00a0/g, ' ')).join('\n');
const active = () => frames().find((frame) => !frame.hidden);
// Text as the widget receives typed text.
const type = (text) => {
  const input = active().querySelector('.xterm-helper-textarea');
  input.focus();
  input.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: text }));
};
const lastTick = (frame) => Math.max(0, ...[...screen(frame).matchAll(/tick-(\d+)/g)].map((m) => Number(m[1])));
const out = { errors: [] };
window.addEventListener('error', (e) => out.errors.push(String(e.message)));
const logError = console.error;
console.error = (...args) => {
  out.errors.push(args.map(String).join(' '));
  logError(...args);
};
const tab = await until(() => document.querySelector('[data-tour="tab-terminal"]'), 30000);
tab.click();
out.firstPrompt = Boolean(await until(() => /qv\$/.test(screen(active())), 30000));
type('for i in $(seq 1 100000); do echo tick-$i; sleep 0.05; done\r');
out.ticking = Boolean(await until(() => lastTick(active()) > 3, 15000));
document.querySelector('[aria-label="New shell"]').click();
out.secondPrompt = Boolean(await until(() => frames().length === 2 && /qv\$/.test(screen(active())), 30000));
type("stty -echo -icanon; printf '\\e[?12$p\\e[4$p\\e[c\\e[>c\\e[6n\\e[>0q'; timeout 2 cat -v > answers.txt; stty sane; echo aft''er\r");
out.after = Boolean(await until(() => /^after$/m.test(screen(active())), 30000));
// vim in the alternate screen: it shows the file, takes an edit, writes it and gives the prompt back.
type('vim -u NONE -i NONE notes.txt\r');
out.vimShows = Boolean(await until(() => /^written by the test/m.test(screen(active())), 30000));
type('Goadded in vim\x1b');
out.vimEdits = Boolean(await until(() => /^added in vim/m.test(screen(active())), 15000));
type(':wq\r');
out.vimQuits = Boolean(await until(() => /^after$/m.test(screen(active())) && /^qv\$ *$/m.test(screen(active())), 15000));
document.querySelectorAll('.term-tab-label')[0].click();
await pause(500);
const first = frames()[0];
out.ticks = [lastTick(first)];
await until(() => lastTick(first) > out.ticks[0], 15000);
out.ticks.push(lastTick(first));
out.screen = screen(first);
// What lies under the last row: the engine's own scroll bars of the widget's viewport, and the rest of the
// surface below the last row.
const viewport = first.querySelector('.xterm-viewport');
out.viewportBars = [viewport.offsetWidth - viewport.clientWidth, viewport.offsetHeight - viewport.clientHeight];
const rows = [...first.querySelectorAll('.xterm-rows > div')];
out.rowHeight = rows[0].getBoundingClientRect().height;
out.belowLastRow = first.querySelector('.terminal-surface').getBoundingClientRect().bottom - rows[rows.length - 1].getBoundingClientRect().bottom;
return JSON.stringify(out);
)JS";

std::string snapshot_path, probe_results;
GtkWindow* main_window = nullptr;

[[noreturn]] void fail(const char* what, GError* error) {
  std::printf("QUORVELLA_TERMINAL_PROBE_FAILED %s: %s\n", what, error ? error->message : "no result");
  std::fflush(stdout);
  _exit(1);
}

void snapshot_done(GObject* view, GAsyncResult* result, gpointer) {
  const bool saved = qv::probe::snapshot_to_png(view, result, snapshot_path, fail);
  std::printf("QUORVELLA_TERMINAL_PROBE {\"page\": %s, \"snapshot\": %s}\n", probe_results.c_str(),
              saved ? "true" : "false");
  std::fflush(stdout);
  gtk_window_close(main_window);
}

void probe_done(GObject* view, GAsyncResult* result, gpointer) {
  probe_results = qv::probe::script_result(view, result, "page probe", fail);
  webkit_web_view_get_snapshot(WEBKIT_WEB_VIEW(view), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                               nullptr, snapshot_done, nullptr);
}

gboolean time_out(gpointer) { fail("time-out", nullptr); }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SNAPSHOT_PNG\n", argv[0]);
    return 2;
  }
  snapshot_path = argv[1];
  qv::platform::RunHooks hooks = qv::probe::offline_hooks();
  hooks.prepare = [](qv::App&) { g_timeout_add_seconds(150, time_out, nullptr); };
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    webkit_web_view_call_async_javascript_function(shell.view, kProbe, -1, nullptr, nullptr, nullptr, nullptr,
                                                   probe_done, nullptr);
  };
  qv::platform::app_entry(1, argv, hooks);
}
