// quorvella-documents-probe: the real window program with a probe for the Documents tab. Once the start page
// has loaded it runs the page script in SCRIPT (the body of an async function), prints
// "QUORVELLA_DOCUMENTS_PROBE {"page": <its answer>, "webPeakKiB": <the web process's peak resident size>}"
// and closes the window. Given AFTER_RELOAD, it reloads the page after SCRIPT, runs that script with SCRIPT's
// answer as `first` on the new page and prints its answer as "reloaded" too. On a time-out it prints what the
// script left in `window.probeSteps`, if the page still answers.
// Usage: quorvella-documents-probe SCRIPT [AFTER_RELOAD]
#include <dirent.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "base/json.hpp"
#include "offline_hooks.hpp"
#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"
#include "script_result.hpp"

namespace {
std::string script, after_reload, first_answer;
GtkWindow* main_window = nullptr;
WebKitWebView* main_view = nullptr;

std::string status_field(const std::string& pid, const std::string& field) {
  std::ifstream status("/proc/" + pid + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return line.substr(field.size() + 1);
  return "";
}

// The largest peak resident size (VmHWM, KiB) of the web processes started below this one.
long web_process_peak_kib() {
  std::map<std::string, std::string> parent_of;
  DIR* proc = opendir("/proc");
  for (dirent* entry = proc ? readdir(proc) : nullptr; entry; entry = readdir(proc)) {
    const std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") == std::string::npos)
      parent_of[pid] = std::to_string(std::atol(status_field(pid, "PPid").c_str()));
  }
  if (proc) closedir(proc);
  const std::string self = std::to_string(getpid());
  long peak = 0;
  for (const auto& [pid, parent] : parent_of) {
    if (status_field(pid, "Name").find("WebKitWebProces") == std::string::npos) continue;
    bool below = false;
    for (std::string at = pid; !below && parent_of.count(at) && at != "1"; at = parent_of[at]) below = parent_of[at] == self;
    if (below) peak = std::max(peak, std::atol(status_field(pid, "VmHWM").c_str()));
  }
  return peak;
}

[[noreturn]] void script_failed(const char*, GError* error) {
  std::printf("QUORVELLA_DOCUMENTS_PROBE_FAILED %s\n", error ? error->message : "no result");
  std::fflush(stdout);
  _exit(1);
}

void print_and_close(qv::json out) {
  out["webPeakKiB"] = web_process_peak_kib();
  std::printf("QUORVELLA_DOCUMENTS_PROBE %s\n", out.dump().c_str());
  std::fflush(stdout);
  gtk_window_close(main_window);
}

void reloaded_done(GObject* view, GAsyncResult* result, gpointer) {
  const std::string page = qv::probe::script_result(view, result, "probe after the reload", script_failed);
  print_and_close({{"page", qv::json::parse(first_answer, nullptr, false)},
                   {"reloaded", qv::json::parse(page, nullptr, false)}});
}

// Once the reloaded page has loaded: AFTER_RELOAD, given SCRIPT's answer.
void reload_finished(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(reload_finished), nullptr);
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "first", "s", first_answer.c_str());
  webkit_web_view_call_async_javascript_function(view, after_reload.c_str(), -1, g_variant_dict_end(&arguments), nullptr,
                                                 nullptr, nullptr, reloaded_done, nullptr);
}

void probe_done(GObject* view, GAsyncResult* result, gpointer) {
  const std::string page = qv::probe::script_result(view, result, "probe", script_failed);
  if (after_reload.empty()) return print_and_close({{"page", qv::json::parse(page, nullptr, false)}});
  first_answer = page;
  g_signal_connect(view, "load-changed", G_CALLBACK(reload_finished), nullptr);
  webkit_web_view_reload(WEBKIT_WEB_VIEW(view));
}

gboolean give_up(gpointer) {
  std::printf("QUORVELLA_DOCUMENTS_PROBE_FAILED time-out, the page does not answer\n");
  std::fflush(stdout);
  _exit(1);
}

void steps_read(GObject* view, GAsyncResult* result, gpointer) {
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  char* text = value ? jsc_value_to_string(value) : nullptr;
  std::printf("QUORVELLA_DOCUMENTS_PROBE_FAILED time-out after %s\n", text ? text : "nothing");
  std::fflush(stdout);
  _exit(1);
}

gboolean time_out(gpointer) {
  if (!main_view) give_up(nullptr);
  g_timeout_add_seconds(15, give_up, nullptr);
  webkit_web_view_evaluate_javascript(main_view, "JSON.stringify(window.probeSteps ?? null)", -1, nullptr, nullptr,
                                      nullptr, steps_read, nullptr);
  return G_SOURCE_REMOVE;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SCRIPT [AFTER_RELOAD]\n", argv[0]);
    return 2;
  }
  const auto read = [](const char* path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  };
  script = read(argv[1]);
  if (argc > 2) after_reload = read(argv[2]);
  qv::platform::RunHooks hooks = qv::probe::offline_hooks();
  hooks.prepare = [](qv::App&) { g_timeout_add_seconds(280, time_out, nullptr); };
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    main_view = shell.view;
    webkit_web_view_call_async_javascript_function(shell.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                   probe_done, nullptr);
  };
  qv::platform::app_entry(1, argv, hooks);
}
