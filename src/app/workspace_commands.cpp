#include "app/workspace_commands.hpp"
#include "app/workspace_seeding.hpp"
#include "base/folders.hpp"
#include "config/config_file.hpp"
#include "config/config_state.hpp"
#include "core/app.hpp"
#include "core/event_names.hpp"
#include "files/workspace_watcher.hpp"
#include "host/file_scope.hpp"
#include "pty/pty_state.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

// Makes `path` the workspace: folders, seeds, the saved record, admission, watcher, and both reload events.
Answer set_workspace(App& app, const Args& args) {
  const std::string path = args.text("path");
  if (path.find('\0') != std::string::npos) return Answer::error("invalid path");
  // Stored as given, a relative path would name another folder whenever the program starts elsewhere.
  if (path.empty() || path.front() != '/') return Answer::error("workspace folder must be an absolute path");
  if (auto made = create_folder_with_parents(path); !made) return Answer::error(made.error());
  if (auto made = create_folder_with_parents(fs::path(path) / ".quorvella"); !made) return Answer::error(made.error());
  seed_workspace(path);

  Config copy;
  {
    ConfigState& state = app.state.get<ConfigState>();
    std::lock_guard lock(state.mutex);
    // On Linux a backslash is an ordinary name character, so the path is stored as given.
    state.record.workspace_dir = path;
    copy = state.record;
  }
  if (auto saved = save_config(copy); !saved) return Answer::error(saved.error());

  asset_scope(app).admit(path);
  close_all_sessions(app);
  start_watcher(app, path);
  app.emit(kFilesChangedEvent);
  app.emit(kDataChangedEvent);
  return Answer::success_text(config_answer_text(copy));
}
}  // namespace

void register_workspace_commands(CommandTable& table) {
  table.add({"set_workspace", {{"path", ArgKind::text}}, RunOn::main, set_workspace});
}
}  // namespace qv
