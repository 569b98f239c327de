/*
 * Decides which shell commands the page may call and what the opener may open. The permission list
 * is expanded once from a table of groups, each with space-separated command names, into full
 * "plugin:group|command" names. check_page_permission looks a name up in that list, and only for
 * the window "main". url_allowed and path_allowed judge the opener's arguments by their text alone
 * and never touch the file system.
 */
#include "host/page_permissions.hpp"

#include <algorithm>
#include <sstream>

#include "base/paths.hpp"

namespace qv {
namespace {
struct Group {
  const char* name;
  const char* commands;
};

// A name listed here passes the permission check, but it still answers "not found" unless the
// shell's command table has it.
constexpr Group kGroups[] = {
    {"app", "bundle_type identifier name register_listener remove_listener supports_multiple_windows version "
            "shell_version"},
    {"event", "emit emit_to listen unlisten"},
    {"image", "from_bytes from_path new rgba size"},
    {"menu", "append create_default get insert is_checked is_enabled items new popup prepend remove remove_at "
             "set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu "
             "set_as_windows_menu_for_nsapp set_checked set_enabled set_icon set_text text"},
    {"path", "basename dirname extname is_absolute join normalize resolve resolve_directory"},
    {"resources", "close"},
    {"tray", "get_by_id new remove_by_id set_icon set_icon_as_template set_icon_with_as_template set_menu "
             "set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip set_visible"},
    {"webview", "get_all_webviews internal_toggle_devtools webview_position webview_size"},
    {"window", "activity_name available_monitors current_monitor cursor_position get_all_windows inner_position "
               "inner_size internal_toggle_maximize is_always_on_top is_closable is_decorated is_enabled "
               "is_focused is_fullscreen is_maximizable is_maximized is_minimizable is_minimized is_resizable "
               "is_visible monitor_from_point outer_position outer_size primary_monitor scale_factor "
               "scene_identifier set_focus theme title"},
    {"dialog", "open"},
    {"opener", "open_path open_url reveal_item_in_dir"},
    {"os", "platform version"},
    {"process", "restart"},
    {"updater", "check download download_and_install install"},
};

std::vector<std::string> build_permissions() {
  std::vector<std::string> out;
  for (const auto& group : kGroups) {
    std::istringstream words(group.commands);
    std::string command;
    while (words >> command) out.push_back(std::string("plugin:") + group.name + "|" + command);
  }
  return out;
}
}  // namespace

const std::vector<std::string>& page_permissions() {
  // Built on the first call and reused afterwards; C++ makes the initialisation of a
  // function-local static thread-safe.
  static const std::vector<std::string> permissions = build_permissions();
  return permissions;
}

Outcome<void> check_page_permission(std::string_view name, std::string_view window) {
  const auto& allowed = page_permissions();
  // Any window other than "main" is refused, whatever the name.
  if (window == "main" && std::find(allowed.begin(), allowed.end(), name) != allowed.end()) return Outcome<void>::ok();
  return Outcome<void>::fail("Command " + std::string(name) + " not allowed by ACL");
}

bool url_allowed(std::string_view url) {
  for (std::string_view scheme : {"mailto:", "tel:", "http://", "https://"})
    if (url.starts_with(scheme)) return true;
  return false;
}

bool path_allowed(std::string_view path, std::string_view home) {
  // An empty or relative home refuses every path, as does a relative path.
  if (home.empty() || home.front() != '/' || path.empty() || path.front() != '/') return false;
  // A NUL byte would cut the path short once it is handed to the OS.
  if (path.find('\0') != std::string_view::npos) return false;
  const auto parts = path_components(path);
  // A ".." component refuses the path outright instead of being resolved, so "/home/u/../u/x"
  // fails too.
  if (std::find(parts.begin(), parts.end(), "..") != parts.end()) return false;
  std::string normalised;
  // Rebuilt from its components so that path_within compares one joined form; a path with no
  // components becomes "/".
  for (std::string_view part : parts) normalised.append("/").append(part);
  return path_within(home, normalised.empty() ? "/" : normalised);
}
}  // namespace qv
