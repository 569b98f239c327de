/*
 * Desktop services for GTK: the native file chooser, launching the default handler for URIs and
 * paths, focusing the window, restarting by exec, and the updater. A pick builds a native chooser
 * and stores it, the parsed options and the callback in a heap PickRun. When the dialog responds,
 * `picked` turns the chosen files into a pick answer, frees the chooser and the run, and only then
 * calls the callback.
 */
#include "platform/gtk/gtk.desktop.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "host/pick_options.hpp"
#include "platform/gtk/gtk.window.hpp"

namespace qv::platform {
namespace {
struct PickRun {
  GtkFileChooserNative* chooser;
  PickOptions options;
  std::function<void(json)> done;
};

void picked(GtkNativeDialog* dialog, int response, gpointer run_ptr) {
  auto* run = static_cast<PickRun*>(run_ptr);
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) {
    GListModel* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
    // g_list_model_get_item returns a new reference, which is released below; a file with no local
    // path (g_file_get_path gives null) is skipped.
    for (guint i = 0; i < g_list_model_get_n_items(files); ++i) {
      auto* file = G_FILE(g_list_model_get_item(files, i));
      if (gchar* path = g_file_get_path(file)) {
        paths.emplace_back(path);
        g_free(path);
      }
      g_object_unref(file);
    }
    g_object_unref(files);
  }
  // A cancelled or closed dialog reaches here with no paths.
  json answer = pick_answer(run->options, paths);
  // The callback is moved out before the run is deleted and is called last, so nothing of the run
  // is touched once it runs.
  auto done = std::move(run->done);
  g_object_unref(run->chooser);
  delete run;
  done(std::move(answer));
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    // One glob per extension: "md" becomes "*.md".
    for (const auto& ext : filter.extensions) gtk_file_filter_add_pattern(gtk_filter, ("*." + ext).c_str());
    gtk_file_chooser_add_filter(chooser, gtk_filter);
    // The chooser holds its own reference to the filter, so this one is dropped.
    g_object_unref(gtk_filter);
  }
}

// One URI to the system's default handler, never through a shell.
std::optional<std::string> launch_default(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return std::nullopt;
  // Falls back to its own text when GLib gives no error.
  std::string text = error ? error->message : "no application opens " + uri;
  g_clear_error(&error);
  return text;
}

std::optional<std::string> launch_default_for_path(const std::string& path) {
  // g_filename_to_uri returns null for a path it cannot turn into a file URI, such as a relative
  // one.
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!uri) return "invalid path: " + path;
  auto failure = launch_default(uri);
  g_free(uri);
  return failure;
}
}  // namespace

// URLs come as they are; paths (canonical, already in scope) as file URIs.
std::optional<std::string> GtkShellServices::open_with_system(const std::string& target) {
  return target.starts_with("/") ? launch_default_for_path(target) : launch_default(target);
}

// The item's folder opens; the file manager is not asked to select the item.
std::optional<std::string> GtkShellServices::reveal_in_folder(const std::string& path) {
  // "/docs/a.txt" opens "/docs".
  return launch_default_for_path(std::filesystem::path(path).parent_path().string());
}

// Options that do not read (a key of the wrong kind) answer as a cancelled pick.
void GtkShellServices::pick(const json& raw_options, std::function<void(json)> done) {
  PickOptions options;
  // A true result from read_pick_options means the options did not read.
  if (read_pick_options(raw_options, options)) return done(nullptr);
  const GtkFileChooserAction action = options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  // An empty title becomes null, so the chooser uses its default.
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(options.title.empty() ? nullptr : options.title.c_str(),
                                                              window_, action, "_Open", "_Cancel");
  auto* file_chooser = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_select_multiple(file_chooser, options.multiple);
  add_filters(file_chooser, options.filters);
  if (options.default_path) {
    GFile* folder = g_file_new_for_path(options.default_path->c_str());
    gtk_file_chooser_set_current_folder(file_chooser, folder, nullptr);
    g_object_unref(folder);
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  // The run owns the chooser's reference until `picked` releases it.
  auto* run = new PickRun{chooser, options, std::move(done)};
  g_signal_connect(chooser, "response", G_CALLBACK(picked), run);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void GtkShellServices::focus_main_window() { focus_window(window_); }

// Replaces this process with a fresh start of the program's file; only a failed exec returns.
void GtkShellServices::restart() {
  std::vector<char*> argv;
  // The pointers point into `argv_`'s strings, which stay alive because exec replaces the process.
  for (auto& arg : argv_) argv.push_back(arg.data());
  argv.push_back(nullptr);
  execv(executable_.c_str(), argv.data());
}

void GtkShellServices::start_updater(App& app, UpdaterSettings settings) {
  // `updater` dereferences both `app_` and `updater_`, so this must run before any updater
  // command.
  app_ = &app;
  updater_ = std::make_unique<Updater>(std::move(settings));
}

void GtkShellServices::updater(const std::string& command, const json& args, Respond respond) {
  run_updater_command(*app_, *updater_, command, args, std::move(respond));
}

std::string running_executable() {
  char path[PATH_MAX];
  // readlink does not add a terminator; the returned length bounds the string, and a failure falls
  // back to the /proc link itself.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "/proc/self/exe";
  return std::string(path, static_cast<std::size_t>(length));
}
}  // namespace qv::platform
