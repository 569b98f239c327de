/*
 * Fills the shell's command table with the host's own page commands. Most are plain functions
 * listed in kAnswersNow that answer at once; manage_shell_commands wraps each one so that its
 * Answer, produced under run_guarded with the command's name, goes to respond. The dialog's open
 * command instead answers later, from the callback it passes to ShellServices::pick. The path
 * commands work only on text through std::filesystem, while the opener commands check the scopes
 * from page_permissions before handing their argument to ShellServices.
 */
#include "host/shell_services.hpp"

#include <glib.h>
#include <sys/utsname.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "base/json_mismatch.hpp"
#include "base/paths.hpp"
#include "base/utf8.hpp"
#include "core/app.hpp"
#include "host/manifest.hpp"
#include "host/page_permissions.hpp"
#include "host/shell_command_table.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

// A command that answers at once.
using AnswerNow = Answer (*)(App& app, ShellServices& services, const json& args);

std::string home_folder() { return g_get_home_dir(); }

// A non-object args, a missing key and a non-text value all give nullopt, so each caller reports
// one error text.
std::optional<std::string> text_arg(const json& args, const char* key) {
  if (!args.is_object() || !args.contains(key) || !args[key].is_string()) return std::nullopt;
  return args[key].get<std::string>();
}

const AppManifest& identity() {
  // A default-constructed manifest, built once: only its default field values are read, so no
  // asset table is involved.
  static const AppManifest manifest;
  return manifest;
}

std::string os_version() {
  struct utsname info {};
  // If uname fails, the version answer is an empty text.
  if (uname(&info) != 0) return "";
  return info.release;
}

// Listener ids start at 1 and only count up, and unlisten does nothing with them; being atomic,
// concurrent listen calls get distinct ids.
std::atomic<std::uint32_t> next_listener{1};

Answer emit_event(App& app, ShellServices&, const json& args) {
  auto event = text_arg(args, "event");
  if (!event) return Answer::error("event must be text");
  // A missing payload is emitted as null; emit_to shares this body, so any target in its arguments
  // is not used.
  app.emit(*event, args.value("payload", json()));
  return Answer::success();
}

// A path the page gets must come back as the same file, which a name that is not UTF-8 cannot.
Answer path_answer(const std::string& path, const std::string& what) {
  // The lossy decoding only makes the error text readable; the answer still fails.
  if (!is_valid_utf8(path)) return Answer::error(what + " name is not valid UTF-8: " + decode_utf8_lossy(path));
  return Answer::success(path);
}

Answer resolve_directory(App&, ShellServices&, const json& args) {
  // A missing or non-text directory becomes "" and ends at the unknown-directory error.
  const std::string which = text_arg(args, "directory").value_or("");
  if (which == "home") return path_answer(home_folder(), "the home folder's");
  if (which == "config") return path_answer(g_get_user_config_dir(), "the configuration folder's");
  if (which == "data") return path_answer(g_get_user_data_dir(), "the data folder's");
  if (which == "cache") return path_answer(g_get_user_cache_dir(), "the cache folder's");
  if (which == "document") {
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    // When no documents folder is registered, the answer falls back to home + "/Documents".
    return path_answer(documents ? std::string(documents) : home_folder() + "/Documents", "the documents folder's");
  }
  return Answer::error("unknown directory " + which);
}

Answer join_paths(App&, ShellServices&, const json& args) {
  if (!args.contains("paths") || !args["paths"].is_array()) return Answer::error("paths must be a list of text");
  fs::path joined;
  for (const auto& part : args["paths"]) {
    if (!part.is_string()) return Answer::error("paths must be a list of text");
    // An absolute part replaces everything before it, so ["a", "/b"] joins to "/b" before the
    // lexical normalisation.
    joined /= part.get<std::string>();
  }
  return Answer::success(joined.lexically_normal().string());
}

// A path command on the text argument `path`.
template <Answer (*Body)(const fs::path&)>
Answer on_path(App&, ShellServices&, const json& args) {
  auto path = text_arg(args, "path");
  if (!path) return Answer::error("path must be text");
  return Body(*path);
}

Answer base_name(const fs::path& p) { return Answer::success(p.filename().string()); }
Answer folder_name(const fs::path& p) { return Answer::success(p.parent_path().string()); }
Answer extension_of(const fs::path& p) {
  auto ext = p.extension().string();
  // The extension is given without its dot: "a.tar.gz" gives "gz", and no extension gives "".
  return Answer::success(ext.empty() ? ext : ext.substr(1));
}
Answer is_absolute(const fs::path& p) { return Answer::success(p.is_absolute()); }
Answer normalized(const fs::path& p) { return Answer::success(p.lexically_normal().string()); }
Answer made_absolute(const fs::path& p) {
  std::error_code failed;
  // fs::absolute bases a relative path on the process's current folder; the result is then
  // normalised lexically, with no links resolved.
  const fs::path absolute = fs::absolute(p, failed);
  if (failed) return Answer::error(failed.message());
  return path_answer(absolute.lexically_normal().string(), "the current folder's");
}

Answer open_url(App&, ShellServices& services, const json& args) {
  auto url = text_arg(args, "url");
  if (!url) return Answer::error("url must be text");
  // A refused URL never reaches the services.
  if (!url_allowed(*url)) return Answer::error("Not allowed to open url " + *url);
  return Answer::from(services.open_with_system(*url));
}

// An opener command on a path in the home folder or below it, judged and handed over as given. The home
// folder counts as it is named and as it really is.
template <Outcome<void> (ShellServices::*Hand)(const std::string&)>
Answer open_home_path(App&, ShellServices& services, const json& args) {
  auto path = text_arg(args, "path");
  if (!path) return Answer::error("path must be text");
  const std::string home = home_folder();
  auto real_home = canonical_path(home);
  // Passing under either form is enough: a home "/home/u" that really is "/data/u" lets both
  // "/home/u/x" and "/data/u/x" through.
  if (!path_allowed(*path, home) && !(real_home && path_allowed(*path, *real_home)))
    return Answer::error("Not allowed to open path " + *path);
  return Answer::from((services.*Hand)(*path));
}

struct AnswerNowEntry {
  const char* name;
  AnswerNow body;
};

// Each name here must also be in page_permissions, or the permission check refuses it before the
// table is consulted.
const AnswerNowEntry kAnswersNow[] = {
    {"plugin:app|version", [](App&, ShellServices&, const json&) { return Answer::success(identity().version); }},
    {"plugin:app|name", [](App&, ShellServices&, const json&) { return Answer::success(identity().product_name); }},
    {"plugin:app|identifier", [](App&, ShellServices&, const json&) { return Answer::success(identity().identifier); }},
    {"plugin:app|shell_version", [](App&, ShellServices&, const json&) { return Answer::success(identity().version); }},
    {"plugin:event|listen", [](App&, ShellServices&, const json&) { return Answer::success(next_listener++); }},
    {"plugin:event|unlisten", [](App&, ShellServices&, const json&) { return Answer::success(); }},
    {"plugin:event|emit", emit_event},
    {"plugin:event|emit_to", emit_event},
    {"plugin:path|resolve_directory", resolve_directory},
    {"plugin:path|join", join_paths},
    {"plugin:path|basename", on_path<base_name>},
    {"plugin:path|dirname", on_path<folder_name>},
    {"plugin:path|extname", on_path<extension_of>},
    {"plugin:path|is_absolute", on_path<is_absolute>},
    {"plugin:path|normalize", on_path<normalized>},
    {"plugin:path|resolve", on_path<made_absolute>},
    {"plugin:opener|open_url", open_url},
    {"plugin:opener|open_path", open_home_path<&ShellServices::open_with_system>},
    {"plugin:opener|reveal_item_in_dir", open_home_path<&ShellServices::reveal_in_folder>},
    {"plugin:os|platform", [](App&, ShellServices&, const json&) { return Answer::success("linux"); }},
    {"plugin:os|version", [](App&, ShellServices&, const json&) { return Answer::success(os_version()); }},
    {"plugin:process|restart",
     [](App&, ShellServices& services, const json&) {
       services.restart();
       return Answer::success();
     }},
    {"plugin:window|set_focus",
     [](App&, ShellServices& services, const json&) {
       services.focus_main_window();
       return Answer::success();
     }},
};

void pick(App&, ShellServices& services, const json& args, Respond respond) {
  if (!args.is_object())
    return respond(Answer::error("invalid args for command `plugin:dialog|open`: " + invalid_type_text(args, "a map")), 0);
  const auto options = args.find("options");
  // A missing "options" key is passed on as an empty object; respond is captured by copy so the
  // callback can answer after pick returns.
  services.pick(options == args.end() ? json::object() : *options, [respond](Outcome<json> chosen) {
    respond(chosen ? Answer::success(*std::move(chosen)) : Answer::error(chosen.error()), 0);
  });
}
}  // namespace

void manage_shell_commands(App& app) {
  auto table = std::make_shared<ShellCommandTable>();
  for (const auto& [name, body] : kAnswersNow)
    table->add(name, [name = std::string(name), body = body](App& a, ShellServices& services, const json& args,
                                                              Respond respond) {
      respond(run_guarded(name, [&] { return body(a, services, args); }), 0);
    });
  // pick is added as it is because it calls respond itself, possibly later.
  table->add("plugin:dialog|open", pick);
  // The table goes into managed state only once every command has been added.
  app.state.manage(std::move(table));
}
}  // namespace qv
