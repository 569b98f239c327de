/*
 * Starts the program. It builds the services and the manifest, then gives start_shell three steps.
 * Prepare runs the hook, builds the manifest on a large-stack thread and starts the updater. Open
 * takes the single-instance guard, starts GTK and the media server, registers the schemes, builds
 * the web view and window, then presents the window and loads the start page. Run runs the GLib
 * main loop. Objects built along the way are heap allocated and never freed: the process ends
 * through _exit with start_shell's status, so no destructors run.
 */
#include "window/gtk.run.hpp"

#include <gtk/gtk.h>
#include <pthread.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "app/startup.hpp"
#include "app/updater_service.hpp"
#include "core/app.hpp"
#include "host/asset_table.hpp"
#include "host/page_scripts.hpp"
#include "host/shell_services.hpp"
#include "window/gtk.close_flush.hpp"
#include "window/gtk.desktop.hpp"
#include "window/gtk.drop_target.hpp"
#include "window/gtk.window.hpp"
#include "window/shell_context.hpp"
#include "window/soup.media_server.hpp"
#include "window/webkit.app_scheme.hpp"
#include "window/webkit.asset_scheme.hpp"
#include "window/webkit.caret_blink.hpp"
#include "window/webkit.ipc_scheme.hpp"
#include "window/webkit.page_channel.hpp"
#include "window/webkit.spell_checking.hpp"
#include "window/webkit.web_view.hpp"
#include "window/webkit.window_activity.hpp"
#include "platform/linux/single_instance.hpp"

namespace qv::platform {
namespace {
// 8 MiB, the stack size given to the manifest-building thread.
constexpr std::size_t kManifestStack = 8 * 1024 * 1024;

// _exit does not flush stdio or run destructors, so stderr is flushed by hand first.
[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  _exit(1);
}

// Builds the manifest on a thread with an 8 MiB stack and waits for it.
void build_manifest_on_startup_thread(AppManifest& manifest) {
  // The pair lives in this frame; the join below keeps it alive until the thread is done with it.
  std::pair<const AssetTable*, AppManifest*> io{&embedded_assets(), &manifest};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kManifestStack);
  pthread_t thread;
  const int failure = pthread_create(&thread, &attributes, build_app_manifest_thunk, &io);
  pthread_attr_destroy(&attributes);
  if (failure != 0) fatal("unable to create thread with 8MiB stack: " + std::string(std::strerror(failure)));
  // Blocks until the manifest is built, so it is complete when prepare goes on to the updater.
  pthread_join(thread, nullptr);
}

std::string current_folder() {
  // getcwd with a null buffer allocates the result, released with free; on failure the folder is
  // empty.
  char* cwd = getcwd(nullptr, 0);
  std::string out = cwd ? cwd : "";
  std::free(cwd);
  // The hand-over is text: a folder name that is not UTF-8 is sent as empty.
  return g_utf8_validate(out.data(), static_cast<gssize>(out.size()), nullptr) ? out : "";
}

std::string page_policy(const std::vector<std::string>& scripts, const std::string& media_origin) {
  // Each injected script goes into the policy by its hash, so editing a script changes the policy.
  ShellOrigins origins{"asset:", {kAssetOrigin}, "ipc:", kIpcOrigin, media_origin};
  std::vector<std::string> hashes;
  for (const auto& script : scripts) hashes.push_back(script_hash(script));
  return content_security_policy(origins, hashes);
}

// Heap allocated in watch_first_load and deleted in first_page_ready; `handler` is kept so the
// signal can be disconnected.
struct FirstLoadWatch {
  ShellContext* shell;
  std::function<void(ShellContext&)> loaded;
  gulong handler = 0;
};

void first_page_ready(GObject*, GAsyncResult* result, gpointer watch_ptr) {
  auto* watch = static_cast<FirstLoadWatch*>(watch_ptr);
  g_autoptr(GError) error = nullptr;
  // The script's result and error are released unread: the hook runs even if the wait failed.
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(watch->shell->view, result, &error);
  watch->loaded(*watch->shell);
  delete watch;
}

// WebKit can report the load finished while the page's module scripts have yet to run (the document still
// "interactive"), so the hook waits for the document's own load event.
void first_load_finished(WebKitWebView* view, WebKitLoadEvent event, gpointer watch_ptr) {
  auto* watch = static_cast<FirstLoadWatch*>(watch_ptr);
  // Skips intermediate load events and any load off the app origin.
  if (event != WEBKIT_LOAD_FINISHED || !on_app_origin(webkit_web_view_get_uri(view))) return;
  // Disconnected before the wait, so a later reload cannot start a second wait on a watch that
  // gets deleted.
  g_signal_handler_disconnect(view, watch->handler);
  webkit_web_view_call_async_javascript_function(
      view,
      "if (document.readyState !== 'complete')\n"
      "  await new Promise((loaded) => window.addEventListener('load', loaded, { once: true }));",
      -1, nullptr, nullptr, nullptr, nullptr, first_page_ready, watch);
}

// With no page_loaded hook, nothing is watched.
void watch_first_load(ShellContext& shell, const RunHooks& hooks) {
  if (!hooks.page_loaded) return;
  auto* watch = new FirstLoadWatch{&shell, hooks.page_loaded};
  watch->handler = g_signal_connect(shell.view, "load-changed", G_CALLBACK(first_load_finished), watch);
}
}  // namespace

void app_entry(int argc, char** argv, const RunHooks& hooks) { run(argc, argv, hooks); }

void run(int argc, char** argv, const RunHooks& hooks) {
  // Copied so the services and the hand-over keep the arguments.
  std::vector<std::string> args(argv, argv + argc);
  // Everything below lives until the process ends; the event loop ends it from within.
  const std::string executable = running_executable();
  // The shell's services: opener, dialog, os and process answer the page's "plugin:" commands; the
  // single-instance guard acts below.
  auto* services = new GtkShellServices(executable, args);
  auto* manifest = new AppManifest;
  // Set in open and used in run; the lambdas capture by reference, and this frame lasts until
  // _exit.
  GMainLoop* loop = nullptr;

  ShellStartup startup;
  startup.prepare = [&](App& app) {
    if (hooks.prepare) hooks.prepare(app);
    build_manifest_on_startup_thread(*manifest);
    // The updater reads its settings from the manifest.
    manage_updater(app, hooks.updater.value_or(UpdaterSettings{manifest->updater_endpoints.front(),
                                                               manifest->updater_pubkey, manifest->version,
                                                               executable, "", std::chrono::seconds(30)}));
  };
  startup.open = [&](App& app, const std::string& key) {
    // The single-instance guard, before any window exists.
    SingleInstanceGuard* guard = nullptr;
    // With no private runtime folder there is no guard, and each launch opens its own window.
    if (auto folder = private_runtime_folder()) {
      guard = new SingleInstanceGuard(*folder, manifest->identifier);
      // If a running instance took the current folder and arguments, this launch exits with 0
      // before GTK starts.
      if (guard->acquire(handover_text(current_folder(), args)) == SingleInstanceGuard::Launch::handed_over) _exit(0);
    }

    gtk_init();
    force_light_theme();
    std::string media_failure;
    const auto media = start_media_server(app, media_failure);
    // A media server failure is not fatal: the scripts and policy get an empty media base and
    // origin.
    if (!media) std::fprintf(stderr, "audio and video will not play: %s\n", media_failure.c_str());
    const std::vector<std::string> scripts = injected_page_scripts(key, media ? media->base : "");
    auto* shell = new ShellContext{app, *services, *manifest, key, page_policy(scripts, media ? media->origin : ""),
                                   hooks.print_to_file};
    register_app_scheme(*shell);
    register_ipc_scheme(*shell);
    register_asset_scheme(*shell);
    enable_spell_checking();
    shell->view = create_web_view(*shell, scripts);
    shell->window = create_main_window(manifest->window, GTK_WIDGET(shell->view));
    if (manifest->window.drag_drop) attach_drop_target(GTK_WIDGET(shell->window), app);
    app.events.attach(new WebKitPageChannel(app.events, shell->view));
    services->set_window(shell->window);
    report_window_activity(*shell);
    stop_unseen_caret_blink(*shell);
    // Listening starts only once the window exists, so a later launch's hand-over can focus it.
    if (guard) guard->listen([services](const Handover&) { services->focus_main_window(); });

    loop = g_main_loop_new(nullptr, FALSE);
    end_loop_on_close(*shell, loop);
    // Connected before load_start_page, so the first load's events are not missed.
    watch_first_load(*shell, hooks);
    gtk_window_present(shell->window);
    load_start_page(*shell);
    return true;
  };
  startup.run = [&](App&) {
    g_main_loop_run(loop);
    return 0;
  };
  const int status = start_shell(startup);
  // Pending answers, terminals and jobs are not waited for.
  std::fflush(stdout);
  // Unfinished work is dropped; stdout is flushed by hand because _exit skips it.
  _exit(status);
}
}  // namespace qv::platform
