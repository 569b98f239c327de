// quorvella-window-smoke: the real window program with a probe. Once the start page has loaded it runs a
// script in the page that talks to the shell the way the bridge does, opens the Calendar's add form and
// edits its date field, starts pdf.js's worker when its path is given, prints
// "QUORVELLA_SMOKE {page: …, asset: …, dateField: …}" and closes the window.
// Usage: quorvella-window-smoke ASSET_FOLDER OUTSIDE_FILE [PDF_WORKER_PATH|- [SNAPSHOT.png]]
// With SNAPSHOT.png it first saves the view as it shows the add form.
#include <unistd.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>

#include "core/app.hpp"
#include "host/file_scope.hpp"
#include "offline_hooks.hpp"
#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"
#include "script_result.hpp"
#include "snapshot_png.hpp"

namespace {
// Runs in a second view on the local-file origin, where the app's policy does not apply, to read the
// protocol's answers whole.
const char* kAssetProbe = R"JS(
const asset = async (path, headers = {}) => {
  try {
    const r = await fetch('asset://localhost/' + encodeURIComponent(path), { headers });
    return { status: r.status, type: r.headers.get('Content-Type'), range: r.headers.get('Content-Range'),
             policy: r.headers.get('Content-Security-Policy'), body: await r.text() };
  } catch (e) { return 'error: ' + e; }
};
return JSON.stringify({
  whole: await asset(folder + '/notes.txt'),
  range: await asset(folder + '/notes.txt', { Range: 'bytes=2-5' }),
  tail: await asset(folder + '/notes.txt', { Range: 'bytes=-3' }),
  past: await asset(folder + '/notes.txt', { Range: 'bytes=500-' }),
  html: await asset(folder + '/page.html'),
  outside: await asset(outside),
  missing: await asset(folder + '/none.txt'),
  link: await asset(folder + '/link-out.txt'),
});
)JS";

const char* kProbe = R"JS(
const g = window.__QUORVELLA__;
const key = g.key;
const post = async (name, body, k = key) => {
  const r = await fetch('ipc://localhost/' + encodeURIComponent(name), {
    method: 'POST', body,
    headers: { 'Content-Type': 'application/json', 'X-Quorvella-Key': k } });
  return { status: r.headers.get('X-Quorvella-Status'), through: Number(r.headers.get('X-Quorvella-Events-Through')),
           value: await r.json() };
};
const call = (name, args, k = key) => post(name, JSON.stringify(args), k);
const within = (p, ms) => Promise.race([p, new Promise((r) => setTimeout(() => r('no answer'), ms))]);
const out = { title: document.title, root: !!document.getElementById('root'), bridge: typeof g.invoke };
out.version = await call('plugin:app|version', {});
out.unknown = await call('no_such_command', {});
out.refused = await call('plugin:dialog|save', {});
out.argError = await call('patch_config', {});
out.config = await call('get_config', {});
out.badBody = await post('get_config', '{"broken":');
out.wrongKey = await within(call('plugin:app|version', {}, 'not-the-key'), 1000);
const seen = [];
const previous = g.dispatchEvent;
g.dispatchEvent = (seq, name, payload) => { if (name === 'smoke-tick') seen.push([seq, payload]); previous?.(seq, name, payload); };
out.job = await call('smoke_emit', { n: 3 });
out.events = seen;
// An event whose dispatch answers a promise counts as delivered once it settles; one that throws or
// rejects is delivered all the same.
g.dispatchEvent = (seq, name, payload) => {
  if (name === 'smoke-slow') return new Promise((r) => setTimeout(r, 400));
  if (name === 'smoke-throws') throw new Error('handler failed');
  if (name === 'smoke-rejects') return Promise.reject(new Error('handler failed'));
  return previous?.(seq, name, payload);
};
const deliveredAfter = async (event) => {
  const start = performance.now();
  const r = await within(call('smoke_delivered', { event }), 20000);
  return { value: r.value, ms: performance.now() - start };
};
out.slow = await deliveredAfter('smoke-slow');
out.throws = await deliveredAfter('smoke-throws');
out.rejects = await deliveredAfter('smoke-rejects');
g.dispatchEvent = previous;
const attempt = async (f) => { try { return await f(); } catch (e) { return 'error: ' + e; } };
const page = async (path) => {
  const r = await fetch(path);
  return { type: r.headers.get('Content-Type'), policy: r.headers.get('Content-Security-Policy') };
};
out.page = await attempt(() => page('/'));
out.calendar = await attempt(() => page('/calendar'));
// The page's policy keeps its own scripts from fetching local files; images still load.
out.assetFetch = await attempt(() => fetch('asset://localhost/' + encodeURIComponent(folder + '/notes.txt')).then(() => 'loaded'));
const image = (path) => new Promise((resolve) => {
  const img = new Image();
  img.onload = () => resolve('loaded');
  img.onerror = () => resolve('refused');
  img.src = 'asset://localhost/' + encodeURIComponent(path);
});
out.imageInside = await image(folder + '/dot.svg');
out.imageOutside = await image(outside);
// The shell's scripts go into the top frame only.
out.childFrameBridge = await new Promise((resolve) => {
  const frame = document.createElement('iframe');
  frame.onload = () => { resolve(typeof frame.contentWindow.__QUORVELLA__); frame.remove(); };
  frame.src = '/calendar';
  document.body.appendChild(frame);
});
// An answer is awaited for long; one that must not come, for a second.
const viaMessage = (k, id, payload, ms) => within(new Promise((resolve) => {
  const before = g.callback;
  g.callback = (cb, ok, value, through) => { g.callback = before; resolve({ cb, ok, value, through }); };
  window.webkit.messageHandlers.ipc.postMessage({ cmd: 'plugin:app|name', callback: id, error: id + 1, payload, key: k });
}), ms);
out.message = await viaMessage(key, 77, '{}', 20000);
out.messageWrongKey = await viaMessage('not-the-key', 79, '{}', 1000);
out.messageBadBody = await viaMessage(key, 81, '{"broken":', 20000);
// pdf.js's worker, started the way the PDF reader starts it: a module worker from the app's own origin. It
// says "ready" with a byte array once it runs.
// The masthead's faces come with the page: loaded from the app's own origin, and nothing from elsewhere.
out.fonts = await within((async () => {
  let mark = null, strap = null;
  // The first-run wizard shows no masthead.
  for (let i = 0; i < 600 && !(mark && strap) && !document.querySelector('.wiz-dots'); i++) {
    await new Promise((r) => setTimeout(r, 50));
    mark = document.querySelector('.titlebar-mark .word-a');
    strap = document.querySelector('.masthead-strap');
  }
  if (!mark || !strap) return 'no masthead';
  // The face an element asks for, loaded (from the page's own style sheets) before it is checked.
  const face = async (element) => {
    const style = getComputedStyle(element);
    const family = style.fontFamily.split(',')[0];
    const font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${family}`;
    await document.fonts.load(font, element.textContent);
    return { family, ready: document.fonts.check(font, element.textContent) };
  };
  return { mark: await face(mark), strap: await face(strap),
           loaded: [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family.replaceAll('"', '')),
           hosts: [...new Set(performance.getEntriesByType('resource').map((e) => new URL(e.name))
             .map((u) => u.protocol + '//' + u.host))] };
})(), 40000);
if (pdfWorker) out.pdfWorker = await within(new Promise((resolve) => {
  const started = new Worker(pdfWorker, { type: 'module', name: 'pdf.js' });
  const done = (result) => { started.terminate(); resolve(result); };
  started.onmessage = ({ data }) => {
    if (data && data.action === 'ready') done({ ready: data.data instanceof Uint8Array, url: new URL(pdfWorker, location.href).href });
  };
  started.onerror = (e) => done('error: ' + (e.message || 'the worker did not start'));
}), 15000);
return JSON.stringify(out);
)JS";

// Opens the Calendar's add form and edits its date field as a user's input reaches the page: the value
// set through the element and an "input" event. WebKit keeps only valid days in a date field.
const char* kDateFieldProbe = R"JS(
const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
const until = async (find) => {
  for (let i = 0; i < 300; i++) { const found = find(); if (found) return found; await frame(); }
  return null;
};
const nav = await until(() => document.querySelector('[data-tour="tab-calendar"]'));
if (!nav) return JSON.stringify({ error: 'no Calendar tab' });
nav.click();
const calendar = document.querySelector('.tab-page[data-page="calendar"]');
[...calendar.querySelectorAll('button')].find((b) => b.textContent.includes('Add event')).click();
const input = await until(() => calendar.querySelector('.cal-form input[type="date"]'));
if (!input) return JSON.stringify({ error: 'no date field' });
const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
const edit = async (text) => {
  setValue.call(input, text);
  input.dispatchEvent(new Event('input', { bubbles: true }));
  await frame();
  return input.value;
};
const box = input.getBoundingClientRect();
const out = { type: input.type, initial: input.value, width: Math.round(box.width), height: Math.round(box.height) };
out.notADay = await edit('31.10.2027');
out.edited = await edit('2027-10-31');
out.day = input.valueAsDate && input.valueAsDate.toISOString().slice(0, 10);
// The form's own state took the edit: a re-render keeps it.
calendar.querySelector('.cal-form input[placeholder="Title"]').focus();
await frame();
out.kept = input.value;
input.focus();
return JSON.stringify(out);
)JS";

// These are set by main or filled in order by the callback chain. page_results, asset_results and
// date_results are JSON texts spliced unchanged into the final line.
std::string asset_folder, outside_file, pdf_worker, snapshot_file, page_results, asset_results;

// `_exit` ends the process at once with status 1, without GTK's teardown. The line is flushed
// first so the test still reads it. It also serves as script_result's failure callback.
[[noreturn]] void fail(const char* what, GError* error) {
  std::printf("QUORVELLA_SMOKE_FAILED %s: %s\n", what, error ? error->message : "no result");
  std::fflush(stdout);
  _exit(1);
}

// Each key of this dictionary becomes a named parameter of the called script. A missing worker
// path is passed as "", not left out.
GVariant* probe_arguments() {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "folder", "s", asset_folder.c_str());
  g_variant_dict_insert(&arguments, "outside", "s", outside_file.c_str());
  g_variant_dict_insert(&arguments, "pdfWorker", "s", pdf_worker.c_str());
  return g_variant_dict_end(&arguments);
}

// Any script error or empty result ends the program through `fail`, naming `what` in the
// QUORVELLA_SMOKE_FAILED line.
std::string result_text(GObject* view, GAsyncResult* result, const char* what) {
  return qv::probe::script_result(view, result, what, fail);
}

// Set once the page has loaded; it is closed only after every result has been printed.
GtkWindow* main_window = nullptr;

// The main view. The date probe must run here rather than in the second view that answers the
// asset probe.
WebKitWebView* main_view = nullptr;
std::string date_results;

// Closing the window ends the program the way a user's close does.
void report_and_close() {
  // Because each of the three texts is itself JSON, the whole line parses as one object. It is
  // printed only at the end of the chain: page probe, asset probe, date probe, then the optional
  // snapshot.
  std::printf("QUORVELLA_SMOKE {\"page\": %s, \"asset\": %s, \"dateField\": %s}\n", page_results.c_str(),
              asset_results.c_str(), date_results.c_str());
  std::fflush(stdout);
  gtk_window_close(main_window);
}

void snapshot_done(GObject* view, GAsyncResult* result, gpointer) {
  // A snapshot that cannot be written to the file ends the run as a failure; otherwise the results
  // are reported.
  if (!qv::probe::snapshot_to_png(view, result, snapshot_file, fail)) fail("snapshot file", nullptr);
  report_and_close();
}

// The date probe leaves the add form open with the field focused, so a snapshot taken next shows
// that form.
void date_probe_done(GObject* view, GAsyncResult* result, gpointer) {
  date_results = result_text(view, result, "date field probe");
  // Without a snapshot path, the report goes out right away.
  if (snapshot_file.empty()) return report_and_close();
  webkit_web_view_get_snapshot(WEBKIT_WEB_VIEW(view), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                               nullptr, snapshot_done, nullptr);
}

// The `view` here is the second view; the date probe goes back to main_view and takes no
// arguments.
void asset_probe_done(GObject* view, GAsyncResult* result, gpointer) {
  asset_results = result_text(view, result, "asset probe");
  webkit_web_view_call_async_javascript_function(main_view, kDateFieldProbe, -1, nullptr, nullptr, nullptr, nullptr,
                                                 date_probe_done, nullptr);
}

// load-changed fires for several load stages; the probe runs only on WEBKIT_LOAD_FINISHED.
void asset_view_loaded(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_call_async_javascript_function(view, kAssetProbe, -1, probe_arguments(), nullptr, nullptr, nullptr,
                                                 asset_probe_done, nullptr);
}

void page_probe_done(GObject* view, GAsyncResult* result, gpointer) {
  page_results = result_text(view, result, "page probe");
  auto* assets = WEBKIT_WEB_VIEW(webkit_web_view_new());
  g_object_ref_sink(assets);
  g_signal_connect(assets, "load-changed", G_CALLBACK(asset_view_loaded), nullptr);
  webkit_web_view_load_html(assets, "<!doctype html><title>probe</title>", "asset://localhost/");
}

// Never returns, because `fail` exits; the timer armed in prepare bounds the whole run.
gboolean time_out(gpointer) { fail("time-out", nullptr); }
}  // namespace

// Exits with status 2 on too few arguments; the test harness tells this apart from a probe failure
// (status 1).
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ASSET_FOLDER OUTSIDE_FILE [PDF_WORKER_PATH|- [SNAPSHOT.png]]\n", argv[0]);
    return 2;
  }
  asset_folder = argv[1];
  outside_file = argv[2];
  // "-" holds the worker's place so a snapshot path can follow without a worker; for example, "-
  // shot.png" sets only snapshot_file.
  if (argc > 3 && std::string(argv[3]) != "-") pdf_worker = argv[3];
  if (argc > 4) snapshot_file = argv[4];
  qv::platform::RunHooks hooks = qv::probe::offline_hooks();
  hooks.prepare = [](qv::App& app) {
    // Only asset_folder is admitted, so the probes' files inside it are served and outside_file is
    // expected to be refused.
    asset_scope(app).admit(asset_folder);
    // A job command that emits "smoke-tick" with payloads 0 to n−1. With n = 3, the page's
    // recorder sees payloads 0, 1 and 2, each with its sequence number.
    app.commands.add({"smoke_emit", {{"n", qv::ArgKind::u32}}, qv::RunOn::job, [](qv::App& a, const qv::Args& args) {
                        for (std::uint32_t i = 0; i < args.u32("n"); ++i) a.emit("smoke-tick", i);
                        return qv::Answer::success("done");
                      }});
    // Answers once the page has taken the one event it sends.
    app.commands.add({"smoke_delivered", {{"event", qv::ArgKind::text}}, qv::RunOn::job,
                      [](qv::App& a, const qv::Args& args) {
                        // Emits one event and waits until the page's dispatch has settled before
                        // answering. The probe times this: about 400 ms for smoke-slow, and still
                        // an answer for a handler that throws or rejects.
                        a.events.wait_delivered(a.events.emit(args.text("event"), 0));
                        return qv::Answer::success("delivered");
                      }});
    // Armed in prepare, so the 60 seconds cover the page load as well as every probe.
    g_timeout_add_seconds(60, time_out, nullptr);
  };
  // Stores the window and view for the later callbacks, then starts the chain with kProbe.
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    main_view = shell.view;
    webkit_web_view_call_async_javascript_function(shell.view, kProbe, -1, probe_arguments(), nullptr, nullptr,
                                                   nullptr, page_probe_done, nullptr);
  };
  // Only the program name is passed on, so the app does not parse the probe's own arguments.
  qv::platform::app_entry(1, argv, hooks);
}
