#include "updater/updater.hpp"

#include <algorithm>

#include "base/atomic_write.hpp"
#include "base/json_reading.hpp"
#include "core/app.hpp"
#include "platform/linux/https_client.hpp"
#include "updater/minisign.hpp"

namespace qv {
namespace {
constexpr std::size_t kMaxRecord = 1024 * 1024;
}  // namespace

Outcome<Updater::Fetched> Updater::fetch(const std::string& url, std::size_t limit) {
  using Result = Outcome<Fetched>;
  if (!url.starts_with("https://")) return Result::fail("update URLs must use https: " + url);
  auto client = http_client(settings_.timeout, settings_.ca_file);
  if (!client) return Result::fail(client.error());
  auto response = client->send({url, std::nullopt, std::nullopt});
  if (!response) return Result::fail("the update server could not be reached");
  const long status = response->status();
  std::string body, piece;
  while (true) {
    auto read = response->read_some(piece);
    if (read == HttpResponse::Read::end) break;
    if (read == HttpResponse::Read::failed) return Result::fail("the download from the update server broke off");
    body += piece;
    if (body.size() > limit) return Result::fail("the update server sent too much");
  }
  return Result::ok({status, std::move(body)});
}

Outcome<json> Updater::check() {
  using Checked = Outcome<json>;
  const std::string url = fill_endpoint(settings_.endpoint, "linux", machine_arch(), settings_.current_version);
  auto fetched = fetch(url, kMaxRecord);
  if (!fetched) return Checked::fail(fetched.error());
  if (fetched->status == 204) return Checked::ok(nullptr);
  if (fetched->status != 200)
    return Checked::fail("the update server answered status " + std::to_string(fetched->status));
  auto parsed = parse_json(fetched->body);
  const json record = parsed ? *std::move(parsed) : json();
  auto release = read_release(record, "linux-" + machine_arch());
  if (!release) return Checked::fail(release.error());
  Release offered = *std::move(release);
  if (!version_newer(offered.version, settings_.current_version)) return Checked::ok(nullptr);
  std::lock_guard lock(mutex_);
  const std::uint32_t rid = ++next_rid_;
  json answer = {{"rid", rid},
                 {"version", offered.version},
                 {"currentVersion", settings_.current_version},
                 {"date", offered.date},
                 {"body", offered.notes}};
  offers_[rid] = {std::move(offered), std::nullopt};
  return Checked::ok(std::move(answer));
}

Outcome<void> Updater::download(std::uint32_t rid) {
  using Done = Outcome<void>;
  Release release;
  {
    std::lock_guard lock(mutex_);
    auto it = offers_.find(rid);
    if (it == offers_.end()) return Done::fail("no update with id " + std::to_string(rid));
    release = it->second.release;
  }
  auto key = read_minisign_public_key(settings_.pubkey);
  if (!key) return Done::fail("the updater's public key is not a minisign key");
  auto fetched = fetch(release.url, max_download);
  if (!fetched) return Done::fail(fetched.error());
  if (fetched->status != 200) return Done::fail("the update server answered status " + std::to_string(fetched->status));
  std::string file = std::move(fetched->body);
  if (auto verified = verify_minisign(*key, file, release.signature); !verified)
    return Done::fail("the update was refused: " + verified.error());
  std::lock_guard lock(mutex_);
  offers_[rid].verified = std::move(file);
  return Done::ok();
}

Outcome<void> Updater::install(std::uint32_t rid) {
  using Done = Outcome<void>;
  std::lock_guard lock(mutex_);
  auto it = offers_.find(rid);
  if (it == offers_.end()) return Done::fail("no update with id " + std::to_string(rid));
  if (!it->second.verified) return Done::fail("the update has not been downloaded");
  if (auto written = write_atomically(settings_.install_path, *it->second.verified); !written) return written;
  offers_.erase(it);
  return Done::ok();
}

const std::vector<std::string>& updater_commands() {
  static const std::vector<std::string> commands{"check", "download", "install", "download_and_install"};
  return commands;
}

void run_updater_command(App& app, Updater& updater, const std::string& command, const json& args, Respond respond) {
  const bool needs_rid = command != "check";
  if (needs_rid)
    if (auto fits = check_args("plugin:updater|" + command, {{"rid", ArgKind::u32}}, args); !fits)
      return respond(Answer::error(fits.error()), 0);
  const auto& known = updater_commands();
  if (std::find(known.begin(), known.end(), command) == known.end())
    return respond(Answer::error("Command plugin:updater|" + command + " not found"), 0);
  const auto rid = needs_rid ? args.at("rid").get<std::uint32_t>() : 0;
  answer_from_job(
      app,
      [&updater, command, rid] {
        if (command == "check") {
          auto checked = updater.check();
          return checked ? Answer::success(*checked) : Answer::error(checked.error());
        }
        if (command == "download") return Answer::from(updater.download(rid));
        if (command == "install") return Answer::from(updater.install(rid));
        auto downloaded = updater.download(rid);
        return Answer::from(downloaded ? updater.install(rid) : downloaded);
      },
      std::move(respond));
}
}  // namespace qv
