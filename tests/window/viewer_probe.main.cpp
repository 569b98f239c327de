// quorvella-viewer-probe: the real window program with the file viewer's media probe. Once the start page has
// loaded it seeks in FOLDER/tone.wav, shows the first frame of FOLDER/clip.webm, shows FOLDER/reading.pdf in a full-window frame, asks the media server with
// curl for the tone and for what it must refuse, saves a snapshot of the view as SNAPSHOT_PNG, prints, with the web
// context's spell checking, "QUORVELLA_VIEWER_PROBE {…}" and closes the window.
// Usage: quorvella-viewer-probe FOLDER SNAPSHOT_PNG
#include <unistd.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/json.hpp"
#include "core/app.hpp"
#include "host/file_scope.hpp"
#include "offline_hooks.hpp"
#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"
#include "script_result.hpp"
#include "snapshot_png.hpp"

namespace {
// folder is not declared in the script; it comes from the arguments dictionary built in
// page_loaded. media() goes through the media server at mediaBase, and url() goes through the
// asset scheme. within settles with 'no answer' after ms, so every step yields a value instead of
// hanging. Each media step returns a duration, width or time, or "error" with the media error
// code. The in-memory WAV is played from a blob URL, which never reaches the media server.
const char* kProbe = R"JS(
const url = (name) => 'asset://localhost/' + encodeURIComponent(folder + '/' + name);
const media = (name) => window.__QUORVELLA__.mediaBase + encodeURIComponent(folder + '/' + name);
const within = (p, ms) => Promise.race([p, new Promise((r) => setTimeout(() => r('no answer'), ms))]);
const out = { mediaBase: window.__QUORVELLA__.mediaBase };
const audio = new Audio();
audio.preload = 'auto';
audio.src = media('tone.wav');
out.metadata = await within(new Promise((r) => {
  audio.addEventListener('loadedmetadata', () => r(audio.duration), { once: true });
  audio.addEventListener('error', () => r('error ' + (audio.error && audio.error.code)), { once: true });
}), 15000);
out.seekedAt = await within(new Promise((r) => {
  audio.addEventListener('seeked', () => r(audio.currentTime), { once: true });
  audio.currentTime = 3;
}), 15000);
const video = document.createElement('video');
video.preload = 'auto';
video.src = media('clip.webm');
document.body.appendChild(video);
// The size can come after the first frame's data on a busy machine: "resize" tells it then.
out.videoWidth = await within(new Promise((r) => {
  const sized = () => video.videoWidth > 0 && r(video.videoWidth);
  video.addEventListener('loadeddata', sized);
  video.addEventListener('resize', sized);
  video.addEventListener('error', () => r('error ' + (video.error && video.error.code)), { once: true });
}), 15000);
video.remove();
// The same tone from memory tells a media stack that cannot play at all from one that refuses the scheme.
const header = new DataView(new ArrayBuffer(44));
[[0, 0x52494646], [8, 0x57415645], [12, 0x666d7420], [36, 0x64617461]].forEach(([at, v]) => header.setUint32(at, v));
[[4, 36 + 64000], [16, 16], [24, 8000], [28, 16000], [40, 64000]].forEach(([at, v]) => header.setUint32(at, v, true));
[[20, 1], [22, 1], [32, 2], [34, 16]].forEach(([at, v]) => header.setUint16(at, v, true));
const memory = new Audio(URL.createObjectURL(new Blob([header, new Int16Array(32000)], { type: 'audio/wav' })));
out.memoryMetadata = await within(new Promise((r) => {
  memory.addEventListener('loadedmetadata', () => r(memory.duration), { once: true });
  memory.addEventListener('error', () => r('error ' + (memory.error && memory.error.code)), { once: true });
}), 15000);
const frame = document.createElement('iframe');
frame.style.cssText = 'position:fixed;inset:0;width:100vw;height:100vh;border:0;z-index:99999;background:#fff';
frame.src = url('reading.pdf');
out.frameLoaded = await within(new Promise((r) => { frame.onload = () => r(true); document.body.appendChild(frame); }), 15000);
return JSON.stringify(out);
)JS";

// State shared across callbacks. probe_results is set in probe_done and read by ask_media_server
// and snapshot_done. media_statuses is written by the worker thread before it queues the snapshot,
// and is read later on the main thread.
std::string folder, snapshot_path, probe_results, media_statuses;
// Filled on the main thread by resource_finished for loads that began after page_loaded connected
// the signal.
std::vector<std::string> loads;  // "status uri" of every resource the view finished
GtkWindow* main_window = nullptr;

// Flushes stdout before _exit, which does not flush stdio, so the failure line reaches the reader;
// exits with status 1.
[[noreturn]] void fail(const char* what, GError* error) {
  std::printf("QUORVELLA_VIEWER_PROBE_FAILED %s: %s\n", what, error ? error->message : "no result");
  std::fflush(stdout);
  _exit(1);
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out + "\"";
}

void resource_finished(WebKitWebResource* resource, gpointer) {
  WebKitURIResponse* response = webkit_web_resource_get_response(resource);
  const unsigned status = response ? webkit_uri_response_get_status_code(response) : 0;
  loads.push_back(std::to_string(status) + " " + webkit_web_resource_get_uri(resource));
}

// Each resource gets its own finished handler, so loads collects one entry per resource.
void resource_started(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*, gpointer) {
  g_signal_connect(resource, "finished", G_CALLBACK(resource_finished), nullptr);
}

void snapshot_done(GObject* view, GAsyncResult* result, gpointer) {
  const bool saved = qv::probe::snapshot_to_png(view, result, snapshot_path, fail);
  std::string list = "[";
  // A comma is added only once the list holds more than its opening "[". The closing "]" comes
  // from the printf format below.
  for (const auto& load : loads) list += (list.size() > 1 ? "," : "") + quoted(load);
  // The spell-checking settings are read from the default web context when the output is written.
  WebKitWebContext* context = webkit_web_context_get_default();
  const gchar* const* languages = webkit_web_context_get_spell_checking_languages(context);
  // page and media are inserted as raw JSON text, while the spell language and each load go
  // through quoted().
  std::printf("QUORVELLA_VIEWER_PROBE {\"page\": %s, \"snapshot\": %s, \"spellChecking\": %s, \"spellLanguage\": %s, "
              "\"media\": %s, \"loads\": %s]}\n",
              probe_results.c_str(), saved ? "true" : "false",
              webkit_web_context_get_spell_checking_enabled(context) ? "true" : "false",
              quoted(languages && languages[0] ? languages[0] : "").c_str(), media_statuses.c_str(), list.c_str());
  std::fflush(stdout);
  gtk_window_close(main_window);
}

// The PDF viewer draws after the frame's load event; give it time before the snapshot.
gboolean take_snapshot(gpointer view) {
  // Runs once, 4 s after the worker thread has finished; returning G_SOURCE_REMOVE stops the timer
  // from repeating.
  webkit_web_view_get_snapshot(WEBKIT_WEB_VIEW(view), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                               nullptr, snapshot_done, nullptr);
  return G_SOURCE_REMOVE;
}

// The status curl gets for `url` with the extra arguments, e.g. another Host header.
std::string curl_status(const std::string& url, const std::string& extra = "") {
  // -s hides progress, -o /dev/null drops the body, and -w prints only the code, for example 200.
  // extra goes before the URL.
  const std::string command = "curl -s -o /dev/null -w '%{http_code}' " + extra + " '" + url + "'";
  std::string status;
  // If popen fails, status stays empty. Otherwise the loop collects output in 16-byte reads until
  // curl ends.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[16];
    while (std::fgets(buffer, sizeof buffer, pipe)) status += buffer;
    pclose(pipe);
  }
  return status;
}

// Asks the media server from another thread, the window's loop serving meanwhile; then takes the snapshot.
void ask_media_server(WebKitWebView* view) {
  // With exceptions off, bad JSON gives a discarded value. is_object() is then false and base
  // becomes empty.
  const qv::json page = qv::json::parse(probe_results, nullptr, false);
  const std::string base = page.is_object() ? page.value("mediaBase", "") : "";
  // With no reserved characters allowed, '/' is escaped as well, matching encodeURIComponent in
  // the script. For example, folder /tmp/a becomes %2Ftmp%2Fa%2Ftone.wav.
  gchar* encoded = g_uri_escape_string((folder + "/tone.wav").c_str(), nullptr, FALSE);
  const std::string tone = base + encoded;
  const std::string other_secret = base.substr(0, base.find('/', 7)) + "/" + std::string(32, '0') + "/" + encoded;
  g_free(encoded);
  // The thread captures copies of the URLs. popen blocks until curl ends, so running the requests
  // here keeps the GTK loop free to dispatch meanwhile.
  std::thread([view, base, tone, other_secret] {
    // tone asks for bytes 0-99 with a Range request. The other four are the requests the header
    // names as ones the server must refuse: another Host, another leading segment, a path outside
    // the folder, and POST.
    qv::json statuses = {{"tone", curl_status(tone, "-r 0-99")},
                     {"otherHost", curl_status(tone, "-H 'Host: localhost'")},
                     {"otherSecret", curl_status(other_secret)},
                     {"outside", curl_status(base + "%2Fetc%2Fpasswd")},
                     {"post", curl_status(tone, "-X POST")}};
    // Written before g_idle_add, so snapshot_done, which runs after that idle source and its
    // timer, sees the finished text.
    media_statuses = statuses.dump();
    // The unary + turns the captureless lambda into a plain function pointer for GSourceFunc. The
    // idle callback runs on the main loop and arms the 4 s timer there.
    g_idle_add(+[](gpointer v) { g_timeout_add_seconds(4, take_snapshot, v); return G_SOURCE_REMOVE; }, view);
  }).detach();
}

// A failed script ends the process through fail. Otherwise the page's JSON is kept and the curl
// requests start.
void probe_done(GObject* view, GAsyncResult* result, gpointer) {
  probe_results = qv::probe::script_result(view, result, "page probe", fail);
  ask_media_server(WEBKIT_WEB_VIEW(view));
}

// Armed in prepare with an 80 s limit; fail never returns.
gboolean time_out(gpointer) { fail("time-out", nullptr); }
}  // namespace

// Both FOLDER and SNAPSHOT_PNG are required; without them the program prints usage and exits with
// status 2.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FOLDER SNAPSHOT_PNG\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  snapshot_path = argv[2];
  // Starts from offline_hooks and replaces only prepare and page_loaded.
  qv::platform::RunHooks hooks = qv::probe::offline_hooks();
  hooks.prepare = [](qv::App& app) {
    // admit(folder) runs in prepare, before the page script asks for files under FOLDER.
    asset_scope(app).admit(folder);
    g_timeout_add_seconds(80, time_out, nullptr);
  };
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    // Connected before the script runs, so the audio, video and PDF loads it starts are recorded.
    g_signal_connect(shell.view, "resource-load-started", G_CALLBACK(resource_started), nullptr);
    // The dictionary becomes the a{sv} arguments of the call, one string entry named folder.
    // g_variant_dict_end hands the value to the call and clears the stack dictionary.
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "folder", "s", folder.c_str());
    webkit_web_view_call_async_javascript_function(shell.view, kProbe, -1, g_variant_dict_end(&arguments), nullptr,
                                                   nullptr, nullptr, probe_done, nullptr);
  };
  // An argument count of 1 keeps FOLDER and SNAPSHOT_PNG from reaching app_entry.
  qv::platform::app_entry(1, argv, hooks);
}
