#include "updater/updater.hpp"

#include <algorithm>

#include "base/atomic_write.hpp"
#include "core/app.hpp"
#include "platform/linux/https_client.hpp"
#include "updater/minisign.hpp"

namespace qv {
namespace {
constexpr std::size_t kMaxRecord = 1024 * 1024;
constexpr std::size_t kFailed = 0, kBody = 1;

Answer as_answer(const std::optional<std::string>& failure) {
  return failure ? Answer::error(*failure) : Answer::success();
}
}  // namespace

// The body of a GET, or the error text (index kFailed).
std::variant<std::string, std::string> Updater::fetch(const std::string& url, std::size_t limit, long& status) {
  using Result = std::variant<std::string, std::string>;
  if (!url.starts_with("https://")) return Result(std::in_place_index<kFailed>, "update URLs must use https: " + url);
  auto client = http_client(settings_.timeout, settings_.ca_file);
  if (!client) return Result(std::in_place_index<kFailed>, client.error());
  auto response = client->send({url, "", std::nullopt});
  if (!response) return Result(std::in_place_index<kFailed>, "the update server could not be reached");
  status = response->status();
  std::string body, piece;
  while (true) {
    auto read = response->read_some(piece);
    if (read == HttpResponse::Read::end) break;
    if (read == HttpResponse::Read::failed)
      return Result(std::in_place_index<kFailed>, "the download from the update server broke off");
    body += piece;
    if (body.size() > limit) return Result(std::in_place_index<kFailed>, "the update server sent too much");
  }
  return Result(std::in_place_index<kBody>, std::move(body));
}

std::variant<json, std::string> Updater::check() {
  const std::string url = fill_endpoint(settings_.endpoint, "linux", machine_arch(), settings_.current_version);
  long status = 0;
  auto fetched = fetch(url, kMaxRecord, status);
  if (fetched.index() == kFailed) return std::get<kFailed>(fetched);
  if (status == 204) return json(nullptr);
  if (status != 200) return "the update server answered status " + std::to_string(status);
  json record = json::parse(std::get<kBody>(fetched), nullptr, false);
  auto release = read_release(record, "linux-" + machine_arch());
  if (auto* failure = std::get_if<std::string>(&release)) return *failure;
  Release offered = std::get<Release>(release);
  if (!version_newer(offered.version, settings_.current_version)) return json(nullptr);
  std::lock_guard lock(mutex_);
  const std::uint32_t rid = ++next_rid_;
  json answer = {{"rid", rid},
                 {"version", offered.version},
                 {"currentVersion", settings_.current_version},
                 {"date", offered.date},
                 {"body", offered.notes}};
  offers_[rid] = {std::move(offered), std::nullopt};
  return answer;
}

std::optional<std::string> Updater::download(std::uint32_t rid) {
  Release release;
  {
    std::lock_guard lock(mutex_);
    auto it = offers_.find(rid);
    if (it == offers_.end()) return "no update with id " + std::to_string(rid);
    release = it->second.release;
  }
  auto key = read_minisign_public_key(settings_.pubkey);
  if (!key) return std::string("the updater's public key is not a minisign key");
  long status = 0;
  auto fetched = fetch(release.url, max_download, status);
  if (fetched.index() == kFailed) return std::get<kFailed>(fetched);
  if (status != 200) return "the update server answered status " + std::to_string(status);
  std::string file = std::move(std::get<kBody>(fetched));
  if (auto failure = verify_minisign(*key, file, release.signature)) return "the update was refused: " + *failure;
  std::lock_guard lock(mutex_);
  offers_[rid].verified = std::move(file);
  return std::nullopt;
}

std::optional<std::string> Updater::install(std::uint32_t rid) {
  std::lock_guard lock(mutex_);
  auto it = offers_.find(rid);
  if (it == offers_.end()) return "no update with id " + std::to_string(rid);
  if (!it->second.verified) return std::string("the update has not been downloaded");
  if (auto written = write_atomically(settings_.install_path, *it->second.verified); !written) return written.error();
  offers_.erase(it);
  return std::nullopt;
}

const std::vector<std::string>& updater_commands() {
  static const std::vector<std::string> commands{"check", "download", "install", "download_and_install"};
  return commands;
}

void run_updater_command(App& app, Updater& updater, const std::string& command, const json& args, Respond respond) {
  const json rid_value = args.is_object() ? args.value("rid", json()) : json();
  const bool needs_rid = command != "check";
  if (needs_rid && !rid_value.is_number_unsigned())
    return respond(Answer::error("invalid args `rid` for command `plugin:updater|" + command +
                                 "`: command plugin:updater|" + command + " missing required key rid"),
                   0);
  const auto& known = updater_commands();
  if (std::find(known.begin(), known.end(), command) == known.end())
    return respond(Answer::error("Command plugin:updater|" + command + " not found"), 0);
  const auto rid = needs_rid ? rid_value.get<std::uint32_t>() : 0;
  answer_from_job(
      app,
      [&updater, command, rid] {
        if (command == "check") {
          auto checked = updater.check();
          return checked.index() == 0 ? Answer::success(std::get<0>(checked)) : Answer::error(std::get<1>(checked));
        }
        if (command == "download") return as_answer(updater.download(rid));
        if (command == "install") return as_answer(updater.install(rid));
        auto failure = updater.download(rid);
        return as_answer(failure ? failure : updater.install(rid));
      },
      std::move(respond));
}
}  // namespace qv
