// quorvella-update-window: the real window program with its updater pointed at a local update server, and
// a probe that presses the banner's "Update & restart" the way a user does.
// Usage: quorvella-update-window --update-endpoint URL --update-pubkey TEXT --update-ca FILE --update-install FILE
// The first start prints "QUORVELLA_UPDATE offered {pid, version}" and presses the button; when the install
// fails it prints "QUORVELLA_UPDATE failed {pid, banner, version}" and closes. After the restart the program
// (the new file, started with the same arguments) prints "QUORVELLA_UPDATE restarted {pid, size, version}",
// launches its own file a second time, prints "QUORVELLA_UPDATE second-launch {status}" once that ends, and
// closes. A second launch that opens a window instead of handing over prints "QUORVELLA_UPDATE second-window".
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/manifest.hpp"
#include "window/gtk.desktop.hpp"
#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"
#include "script_result.hpp"

namespace {
// Which start this is; the restart keeps the environment, so the first start marks the next one.
constexpr const char* kStage = "QUORVELLA_UPDATE_STAGE";

const char* kOffered = R"JS(
const frame = () => new Promise((r) => setTimeout(r, 50));
for (let i = 0; i < 600; i++) {
  const button = [...document.querySelectorAll('.update-banner button')].find((b) => b.textContent === 'Update & restart');
  if (button) return JSON.stringify({ version: document.querySelector('.update-banner b').textContent });
  await frame();
}
return JSON.stringify({ error: 'no update offered' });
)JS";

const char* kPress = R"JS(
const frame = () => new Promise((r) => setTimeout(r, 50));
[...document.querySelectorAll('.update-banner button')].find((b) => b.textContent === 'Update & restart').click();
for (let i = 0; i < 1200; i++) {
  const banner = document.querySelector('.update-banner');
  if (banner && banner.textContent.includes('download failed')) {
    const version = await window.__QUORVELLA__.invoke('plugin:app|version');
    return JSON.stringify({ banner: banner.querySelector('span').textContent, version });
  }
  await frame();
}
return JSON.stringify({ error: 'neither restarted nor failed' });
)JS";

const char* kAnswer = R"JS(
return JSON.stringify({ version: await window.__QUORVELLA__.invoke('plugin:app|version') });
)JS";

GtkWindow* main_window = nullptr;
std::string own_file;

[[noreturn]] void fail(const char* what, GError* error) {
  std::printf("QUORVELLA_UPDATE_FAILED %s: %s\n", what, error ? error->message : "no result");
  std::fflush(stdout);
  _exit(1);
}

// The script's JSON with the process id (and more) put in front.
void report(const char* what, const std::string& fields, const std::string& script_json) {
  std::string out = "{\"pid\": " + std::to_string(getpid()) + fields;
  out += script_json.size() > 2 ? ", " + script_json.substr(1) : "}";
  std::printf("QUORVELLA_UPDATE %s %s\n", what, out.c_str());
  std::fflush(stdout);
}

std::string result_text(GObject* view, GAsyncResult* result, const char* what) {
  return qv::probe::script_result(view, result, what, fail);
}

void run_script(WebKitWebView* view, const char* script, GAsyncReadyCallback done) {
  webkit_web_view_call_async_javascript_function(view, script, -1, nullptr, nullptr, nullptr, nullptr, done, nullptr);
}

void pressed(GObject* view, GAsyncResult* result, gpointer) {
  report("failed", "", result_text(view, result, "press"));
  gtk_window_close(main_window);
}

void offered(GObject* view, GAsyncResult* result, gpointer) {
  report("offered", "", result_text(view, result, "offer"));
  setenv(kStage, "restarted", 1);
  run_script(WEBKIT_WEB_VIEW(view), kPress, pressed);
}

void second_launch_ended(GPid pid, gint status, gpointer) {
  g_spawn_close_pid(pid);
  std::printf("QUORVELLA_UPDATE second-launch {\"status\": %d}\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  std::fflush(stdout);
  gtk_window_close(main_window);
}

void answered_after_restart(GObject* view, GAsyncResult* result, gpointer) {
  std::error_code failed;
  const auto size = std::filesystem::file_size(own_file, failed);
  report("restarted", ", \"size\": " + std::to_string(failed ? 0 : size), result_text(view, result, "answer"));
  // A second launch while this one holds the single-instance guard hands over and ends.
  setenv(kStage, "second", 1);
  char* argv[] = {own_file.data(), nullptr};
  GPid child = 0;
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &child, &error))
    fail("second launch", error);
  g_child_watch_add(child, second_launch_ended, nullptr);
}

gboolean time_out(gpointer) { fail("time-out", nullptr); }
}  // namespace

int main(int argc, char** argv) {
  own_file = qv::platform::running_executable();
  const std::string stage = std::getenv(kStage) ? std::getenv(kStage) : "first";
  qv::platform::RunHooks hooks;
  qv::UpdaterSettings updater{"", "", qv::AppManifest().version, "", "", std::chrono::seconds(30)};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    std::string* slot = option == "--update-endpoint" ? &updater.endpoint
                        : option == "--update-pubkey" ? &updater.pubkey
                        : option == "--update-ca"     ? &updater.ca_file
                        : option == "--update-install" ? &updater.install_path
                                                       : nullptr;
    if (!slot) fail(("unknown option " + option).c_str(), nullptr);
    *slot = argv[i + 1];
  }
  hooks.updater = updater;
  hooks.prepare = [](qv::App&) { g_timeout_add_seconds(120, time_out, nullptr); };
  hooks.page_loaded = [stage](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    if (stage == "second") {
      std::printf("QUORVELLA_UPDATE second-window {}\n");
      std::fflush(stdout);
      gtk_window_close(main_window);
    } else {
      run_script(shell.view, stage == "first" ? kOffered : kAnswer, stage == "first" ? offered : answered_after_restart);
    }
  };
  qv::platform::app_entry(argc, argv, hooks);
}
