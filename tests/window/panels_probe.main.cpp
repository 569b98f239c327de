// quorvella-panels-probe: the real window program with a probe of the tour and the Terminal and Study panels.
// Once the start page has loaded, with the tour started by itself: reads the tour's dimming, presses → twice
// 50 ms apart and Escape; measures where the Study and the Terminal headers sit in their panels; switches to
// the free AI, turns the terminal off in Settings and comes back to the Terminal entry; reads a chat answer's
// padding. Prints "QUORVELLA_PANELS {…}" and closes the window.
// Usage: quorvella-panels-probe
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
// Runs as the body of an async function, so its top-level awaits and returns work, and its
// returned JSON string becomes the probe's result. until polls every 20 ms, 30 s by default, and
// gives the first truthy value or null. Keys go out as keyup events bubbling from body. twoOn
// keeps the progress text it actually saw if "3 of 10" does not appear within 10 s. If the tour
// never appears within 60 s, the script returns only {failed}. The test bubble is removed right
// after its padding is read.
const char* kProbe = R"JS(
const until = async (find, ms = 30000) => {
  for (const end = Date.now() + ms; Date.now() < end; await new Promise((r) => setTimeout(r, 20))) {
    const found = find();
    if (found) return found;
  }
  return null;
};
const shown = (selector) => [...document.querySelectorAll(selector)].find((e) => e.getClientRects().length > 0);
const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text && b.getClientRects().length > 0);
const nav = (label) => [...document.querySelectorAll('[data-tour="nav"] .nav-item')].find((b) => b.textContent.trim() === label);
const out = {};

const overlay = await until(() => document.querySelector('.driver-popover.quorvella-tour') && document.querySelector('.driver-overlay path'), 60000);
if (!overlay) return JSON.stringify({ failed: 'no tour' });
const path = getComputedStyle(overlay);
out.dimming = { fill: path.fill, opacity: path.opacity };
const press = (key) => document.body.dispatchEvent(new KeyboardEvent('keyup', { key, bubbles: true }));
const progress = () => document.querySelector('.driver-popover-progress-text')?.textContent;
press('ArrowRight');
await new Promise((r) => setTimeout(r, 50));
press('ArrowRight');
out.twoOn = (await until(() => progress() === '3 of 10', 10000)) ? '3 of 10' : progress();
press('Escape');
out.tourEnded = !!(await until(() => !document.querySelector('.driver-popover'), 10000));

// Where the shown panel's header avatar sits inside the panel.
const inset = () => {
  const panel = shown('.tab-page.active .panel');
  const outer = panel.getBoundingClientRect();
  const avatar = panel.querySelector('.agents-header .agents-avatar').getBoundingClientRect();
  return { left: avatar.left - outer.left, top: avatar.top - outer.top };
};
nav('Study').click();
await until(() => shown('.tab-page.active .study-panel .agents-avatar'));
out.studyInset = inset();
nav('Terminal').click();
await until(() => shown('.tab-page.active .agents-chips'));
out.terminalInset = inset();

const title = () => shown('.tab-page.active .agents-title')?.textContent;
button('Switch to free AI').click();
(await until(() => button('Got it, switch'))).click();
out.switched = await until(() => title() === 'Free AI' && title());
document.querySelector('button[title="Settings"]').click();
const box = await until(() => shown('.set-card[data-card="terminal"] input[type="checkbox"]'));
box.click();
out.terminalOff = !!(await until(() => !box.checked, 10000));
const labels = () => [...document.querySelectorAll('[data-tour="nav"] .nav-item')].map((b) => b.textContent.trim());
out.listed = labels();
nav('Dashboard').click();
nav('Terminal')?.click();
out.freeAiShown = await until(() => title(), 5000);

const messages = shown('.tab-page.active .mistral-messages') ?? shown('.tab-page.active .agents-panel');
const bubble = document.createElement('div');
bubble.className = 'mistral-msg assistant';
bubble.innerHTML = '<div class="md-view mistral-md"><p>An answer.</p></div>';
messages.appendChild(bubble);
out.bubble = [getComputedStyle(bubble).padding, getComputedStyle(bubble.firstChild).padding];
bubble.remove();
return JSON.stringify(out);
)JS";

// Set in page_loaded and closed by probed once the result is printed.
GtkWindow* main_window = nullptr;

// Exits with status 1 without closing the window; stdout is flushed first because _exit skips
// flushing stdio buffers.
[[noreturn]] void fail(const char* what, GError* error) {
  std::printf("QUORVELLA_PANELS_FAILED %s: %s\n", what, error ? error->message : "no result");
  std::fflush(stdout);
  _exit(1);
}

// script_result hands a failed script call to fail, which ends the process, so this line only
// prints when the script returned a value.
void probed(GObject* view, GAsyncResult* result, gpointer) {
  std::printf("QUORVELLA_PANELS %s\n", qv::probe::script_result(view, result, "probe", fail).c_str());
  std::fflush(stdout);
  gtk_window_close(main_window);
}

// fail never returns, so no gboolean ever comes back from here.
gboolean time_out(gpointer) { fail("time-out", nullptr); }
}  // namespace

// The arguments are not read; argv is only passed on to app_entry.
int main(int, char** argv) {
  qv::platform::RunHooks hooks = qv::probe::offline_hooks();
  // The 180 s limit is armed in prepare, before the page loads, so it covers both loading and the
  // whole probe.
  hooks.prepare = [](qv::App&) { g_timeout_add_seconds(180, time_out, nullptr); };
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    // The length -1 means the script is read up to its terminating null; no arguments are passed,
    // and probed receives the result.
    webkit_web_view_call_async_javascript_function(shell.view, kProbe, -1, nullptr, nullptr, nullptr, nullptr, probed,
                                                   nullptr);
  };
  // An argument count of 1 hands app_entry only the program name.
  qv::platform::app_entry(1, argv, hooks);
}
