#include "window/gtk.desktop.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "base/glib_handle.hpp"
#include "host/pick_options.hpp"
#include "window/gtk.window.hpp"

namespace qv::platform {
namespace {
struct PickRun {
  GObjectPtr<GtkFileChooserNative> chooser;
  PickOptions options;
  std::function<void(Outcome<json>)> done;
};

void picked(GtkNativeDialog* dialog, int response, gpointer run_ptr) {
  auto* run = static_cast<PickRun*>(run_ptr);
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) {
    GObjectPtr<GListModel> files(gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog)));
    for (guint i = 0; i < g_list_model_get_n_items(files.get()); ++i) {
      GObjectPtr<GFile> file(G_FILE(g_list_model_get_item(files.get(), i)));
      if (GCharPtr path{g_file_get_path(file.get())}) paths.emplace_back(path.get());
    }
  }
  Outcome<json> answer = pick_answer(run->options, paths);
  auto done = std::move(run->done);
  delete run;
  done(std::move(answer));
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& filter : filters) {
    GObjectPtr<GtkFileFilter> gtk_filter(gtk_file_filter_new());
    gtk_file_filter_set_name(gtk_filter.get(), filter.name.c_str());
    for (const auto& ext : filter.extensions) gtk_file_filter_add_pattern(gtk_filter.get(), ("*." + ext).c_str());
    gtk_file_chooser_add_filter(chooser, gtk_filter.get());
  }
}

// One URI to the system's default handler, never through a shell.
Outcome<void> launch_default(const std::string& uri) {
  GErrorSlot error;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, error.out())) return Outcome<void>::ok();
  return Outcome<void>::fail(error ? error.message() : "no application opens " + uri);
}

Outcome<void> launch_default_for_path(const std::string& path) {
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  if (!uri) return Outcome<void>::fail("invalid path: " + path);
  return launch_default(uri.get());
}
}  // namespace

// URLs come as they are; paths (canonical, already in scope) as file URIs.
Outcome<void> GtkShellServices::open_with_system(const std::string& target) {
  return target.starts_with("/") ? launch_default_for_path(target) : launch_default(target);
}

// The item's folder opens; the file manager is not asked to select the item.
Outcome<void> GtkShellServices::reveal_in_folder(const std::string& path) {
  return launch_default_for_path(std::filesystem::path(path).parent_path().string());
}

// Options that do not read (a key of the wrong kind) answer as a cancelled pick.
void GtkShellServices::pick(const json& raw_options, std::function<void(Outcome<json>)> done) {
  auto read = read_pick_options(raw_options);
  if (!read) return done(Outcome<json>::ok(nullptr));
  const PickOptions& options = *read;
  const GtkFileChooserAction action = options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  GObjectPtr<GtkFileChooserNative> chooser(gtk_file_chooser_native_new(
      options.title.empty() ? nullptr : options.title.c_str(), window_, action, "_Open", "_Cancel"));
  auto* file_chooser = GTK_FILE_CHOOSER(chooser.get());
  gtk_file_chooser_set_select_multiple(file_chooser, options.multiple);
  add_filters(file_chooser, options.filters);
  if (options.default_path) {
    GObjectPtr<GFile> folder(g_file_new_for_path(options.default_path->c_str()));
    gtk_file_chooser_set_current_folder(file_chooser, folder.get(), nullptr);
  }
  auto* dialog = GTK_NATIVE_DIALOG(chooser.get());
  gtk_native_dialog_set_modal(dialog, TRUE);
  // The run holds the chooser until its answer comes.
  auto* run = new PickRun{std::move(chooser), options, std::move(done)};
  g_signal_connect(dialog, "response", G_CALLBACK(picked), run);
  gtk_native_dialog_show(dialog);
}

void GtkShellServices::focus_main_window() { focus_window(window_); }

// Replaces this process with a fresh start of the program's file; only a failed exec returns.
void GtkShellServices::restart() {
  std::vector<char*> argv;
  for (auto& arg : argv_) argv.push_back(arg.data());
  argv.push_back(nullptr);
  execv(executable_.c_str(), argv.data());
}

std::string running_executable() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "/proc/self/exe";
  return std::string(path, static_cast<std::size_t>(length));
}
}  // namespace qv::platform
