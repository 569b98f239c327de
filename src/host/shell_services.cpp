#include "host/shell_services.hpp"

#include <glib.h>
#include <sys/utsname.h>

#include <atomic>
#include <filesystem>

#include "base/paths.hpp"
#include "core/app.hpp"
#include "host/manifest.hpp"
#include "host/page_permissions.hpp"

namespace qv {
namespace {
std::string home_folder() { return g_get_home_dir(); }

std::optional<std::string> text_arg(const json& args, const char* key) {
  if (!args.is_object() || !args.contains(key) || !args[key].is_string()) return std::nullopt;
  return args[key].get<std::string>();
}

std::string os_version() {
  struct utsname info {};
  if (uname(&info) != 0) return "";
  return info.release;
}

Answer resolve_directory(const json& args) {
  const std::string which = text_arg(args, "directory").value_or("");
  if (which == "home") return Answer::success(home_folder());
  if (which == "config") return Answer::success(g_get_user_config_dir());
  if (which == "data") return Answer::success(g_get_user_data_dir());
  if (which == "cache") return Answer::success(g_get_user_cache_dir());
  if (which == "document") {
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    return Answer::success(documents ? std::string(documents) : home_folder() + "/Documents");
  }
  return Answer::error("unknown directory " + which);
}

Answer path_command(const std::string& command, const json& args) {
  namespace fs = std::filesystem;
  if (command == "resolve_directory") return resolve_directory(args);
  if (command == "join") {
    if (!args.contains("paths") || !args["paths"].is_array()) return Answer::error("paths must be a list of text");
    fs::path joined;
    for (const auto& part : args["paths"]) {
      if (!part.is_string()) return Answer::error("paths must be a list of text");
      joined /= part.get<std::string>();
    }
    return Answer::success(joined.lexically_normal().string());
  }
  auto path = text_arg(args, "path");
  if (!path) return Answer::error("path must be text");
  fs::path p(*path);
  if (command == "basename") return Answer::success(p.filename().string());
  if (command == "dirname") return Answer::success(p.parent_path().string());
  if (command == "extname") {
    auto ext = p.extension().string();
    return Answer::success(ext.empty() ? ext : ext.substr(1));
  }
  if (command == "is_absolute") return Answer::success(p.is_absolute());
  if (command == "normalize") return Answer::success(p.lexically_normal().string());
  if (command == "resolve") return Answer::success(fs::absolute(p).lexically_normal().string());
  return Answer::error("Command plugin:path|" + command + " not found");
}

std::atomic<std::uint32_t> next_listener{1};
}  // namespace

void run_shell_command(App& app, ShellServices& services, const std::string& name, const json& args,
                       Respond respond) {
  if (auto refusal = check_page_permission(name)) return respond(Answer::error(*refusal), 0);
  const auto bar = name.find('|');
  const std::string group = name.substr(7, bar - 7);
  const std::string command = name.substr(bar + 1);
  static const AppManifest identity;
  auto answer = [&](Answer a) { respond(a, 0); };

  if (group == "app") {
    if (command == "version") return answer(Answer::success(identity.version));
    if (command == "name") return answer(Answer::success(identity.product_name));
    if (command == "identifier") return answer(Answer::success(identity.identifier));
    if (command == "shell_version") return answer(Answer::success(identity.version));
  } else if (group == "event") {
    if (command == "listen") return answer(Answer::success(next_listener++));
    if (command == "unlisten") return answer(Answer::success());
    if (command == "emit" || command == "emit_to") {
      auto event = text_arg(args, "event");
      if (!event) return answer(Answer::error("event must be text"));
      app.emit(*event, args.value("payload", json()));
      return answer(Answer::success());
    }
  } else if (group == "path") {
    return answer(path_command(command, args));
  } else if (group == "opener") {
    if (command == "open_url") {
      auto url = text_arg(args, "url");
      if (!url) return answer(Answer::error("url must be text"));
      if (!url_allowed(*url)) return answer(Answer::error("Not allowed to open url " + *url));
      auto failure = services.open_with_system(*url);
      return answer(failure ? Answer::error(*failure) : Answer::success());
    }
    auto path = text_arg(args, "path");
    if (!path) return answer(Answer::error("path must be text"));
    auto real = canonical_path(*path);
    auto home = canonical_path(home_folder());
    if (!real || !path_allowed(*real, home ? *home : home_folder()))
      return answer(Answer::error("Not allowed to open path " + *path));
    auto failure = command == "open_path" ? services.open_with_system(*real) : services.reveal_in_folder(*real);
    return answer(failure ? Answer::error(*failure) : Answer::success());
  } else if (group == "dialog") {
    return services.pick(args.value("options", json::object()),
                         [respond](json chosen) { respond(Answer::success(std::move(chosen)), 0); });
  } else if (group == "os") {
    if (command == "platform") return answer(Answer::success("linux"));
    if (command == "version") return answer(Answer::success(os_version()));
  } else if (group == "process") {
    services.restart();
    return answer(Answer::success());
  } else if (group == "window" && command == "set_focus") {
    services.focus_main_window();
    return answer(Answer::success());
  } else if (group == "updater") {
    return services.updater(command, args, respond);
  }
  answer(Answer::error("Command " + name + " not found"));
}

void handle_page_request(App& app, ShellServices& services, Request request) {
  if (request.name.rfind("plugin:", 0) == 0) {
    run_shell_command(app, services, request.name, request.args, request.respond);
    return;
  }
  Respond respond = request.respond;
  if (!dispatch_command(app, request)) respond(Answer::error("Command " + request.name + " not found"), 0);
}
}  // namespace qv
