/*
 * Runs the update flow over HTTPS. check fetches the release record and, when it offers a newer
 * version, stores it under a new rid. download checks the signature file against the configured
 * key, streams the release file through a SignedFile, and keeps the verified file in the offer.
 * install copies that file over the install path and drops the offer, so for any rid the calls
 * must come in that order. mutex_ guards the client, the rid counter and offers_, and is not held
 * during network transfers.
 */
#include "updater/updater.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "base/atomic_write.hpp"
#include "base/json_reading.hpp"
#include "base/os_error.hpp"
#include "core/app.hpp"
#include "platform/linux/https_client.hpp"
#include "updater/minisign.hpp"

namespace qv {
namespace {
// The check's answer is capped at 1 MiB.
constexpr std::size_t kMaxRecord = 1024 * 1024;

// Hands the body to `take` piece by piece, refusing one longer than `limit` before or while it arrives.
Outcome<void> receive(HttpResponse& response, std::size_t limit,
                      const std::function<Outcome<void>(std::string_view)>& take) {
  using Received = Outcome<void>;
  // An announced length over the limit fails before any body is read. The running count covers
  // servers that announce no length or send more than they announced.
  const auto announced = response.content_length();
  if (announced && *announced > limit) return Received::fail("the update server sent too much");
  std::size_t received = 0;
  Outcome<void> taken = Outcome<void>::ok();
  const auto read = response.read_each([&](std::string_view piece) {
    received += piece.size();
    // Returning false stops read_each at the first failure, whether it is the cap or take's own.
    taken = received > limit ? Received::fail("the update server sent too much") : take(piece);
    return static_cast<bool>(taken);
  });
  // take's failure is reported first, because stopping early also leaves the read short of its
  // end.
  if (!taken) return taken;
  if (read != HttpResponse::Read::end) return Received::fail("the download from the update server broke off");
  return Received::ok();
}
}  // namespace

Outcome<std::unique_ptr<HttpResponse>> Updater::request(const std::string& url) {
  using Sent = Outcome<std::unique_ptr<HttpResponse>>;
  if (!url.starts_with("https://")) return Sent::fail("update URLs must use https: " + url);
  std::optional<HttpsClient> client;
  {
    std::lock_guard lock(mutex_);
    // The client is made once. A failure leaves client_ empty, so the next request tries again.
    if (!client_) {
      auto made = http_client(settings_.timeout, settings_.ca_file, HttpsClient::Reuse::connections);
      if (!made) return Sent::fail(made.error());
      client_ = *std::move(made);
    }
    // The request is sent on this copy after the lock is released, so a slow server does not block
    // other calls.
    client = client_;
  }
  auto response = client->send({url, std::nullopt, std::nullopt});
  if (!response) return Sent::fail("the update server could not be reached");
  return Sent::ok(std::move(response));
}

Outcome<json> Updater::check() {
  using Checked = Outcome<json>;
  const std::string url = fill_endpoint(settings_.endpoint, "linux", machine_arch(), settings_.current_version);
  auto response = request(url);
  if (!response) return Checked::fail(response.error());
  std::string body;
  // The whole body is read, within kMaxRecord, before the status is looked at.
  if (auto received = receive(**response, kMaxRecord, [&](std::string_view piece) {
        body += piece;
        return Outcome<void>::ok();
      }); !received)
    return Checked::fail(received.error());
  const long status = (*response)->status();
  // Status 204 means the server offers no update.
  if (status == 204) return Checked::ok(nullptr);
  if (status != 200) return Checked::fail("the update server answered status " + std::to_string(status));
  auto parsed = parse_json(body);
  // A body that does not parse becomes a null json, which read_release refuses as not a record.
  // The check then answers "no update" instead of an error.
  const json record = parsed ? *std::move(parsed) : json();
  auto release = read_release(record, "linux-" + machine_arch());
  // A record that does not fit offers no update: one bad record on the server must not break every copy.
  if (!release) {
    std::fprintf(stderr, "update check: no update, %s\n", release.error().c_str());
    return Checked::ok(nullptr);
  }
  Release offered = *std::move(release);
  if (!version_newer(offered.version, settings_.current_version)) return Checked::ok(nullptr);
  std::lock_guard lock(mutex_);
  // rids count up from 1, one for each newer release a check offers. Offers are removed only by a
  // successful install.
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
    // The release is copied so the lock is not held during the download.
    release = it->second.release;
  }
  // The key and the signature are checked before anything is fetched, so a bad signature file
  // refuses the update without any download.
  auto key = read_minisign_public_key(settings_.pubkey);
  if (!key) return Done::fail("the updater's public key is not a minisign key");
  auto signature = read_minisign_signature(*key, release.signature);
  if (!signature) return Done::fail("the update was refused: " + signature.error());
  auto response = request(release.url);
  if (!response) return Done::fail(response.error());
  if (const long status = (*response)->status(); status != 200)
    return Done::fail("the update server answered status " + std::to_string(status));
  auto file = SignedFile::start(*key, *std::move(signature));
  if (!file) return Done::fail(file.error());
  // Each piece goes to SignedFile::add, and a failure there stops the download.
  if (auto received = receive(**response, settings_.max_download, [&](std::string_view piece) { return file->add(piece); });
      !received)
    return Done::fail(received.error());
  auto verified = (*std::move(file)).verified();
  if (!verified) return Done::fail("the update was refused: " + verified.error());
  std::lock_guard lock(mutex_);
  // The verified file replaces any earlier one kept for this rid.
  offers_[rid].verified = *std::move(verified);
  return Done::ok();
}

Outcome<void> Updater::install(std::uint32_t rid) {
  using Done = Outcome<void>;
  std::lock_guard lock(mutex_);
  auto it = offers_.find(rid);
  if (it == offers_.end()) return Done::fail("no update with id " + std::to_string(rid));
  if (!it->second.verified) return Done::fail("the update has not been downloaded");
  const int source = it->second.verified->fd();
  // The file is rewound so the copy starts at its first byte, wherever the last write left the
  // position.
  if (lseek(source, 0, SEEK_SET) != 0) return Done::fail(last_os_error());
  // On failure the offer stays, so install can be tried again.
  if (auto written = copy_over_atomically(source, settings_.install_path); !written) return written;
  offers_.erase(it);
  return Done::ok();
}

const std::vector<std::string>& updater_commands() {
  static const std::vector<std::string> commands{"check", "download", "install", "download_and_install"};
  return commands;
}

void run_updater_command(App& app, Updater& updater, const std::string& command, const json& args, Respond respond) {
  // Every command but "check" must carry a u32 rid. The args are checked before the command name,
  // so an unknown command with bad args reports the args.
  const bool needs_rid = command != "check";
  if (needs_rid)
    if (auto fits = check_args("plugin:updater|" + command, {{"rid", ArgKind::u32}}, args); !fits)
      return respond(Answer::error(fits.error()), 0);
  const auto& known = updater_commands();
  if (std::find(known.begin(), known.end(), command) == known.end())
    return respond(Answer::error("Command plugin:updater|" + command + " not found"), 0);
  // Only the rid and the command are copied into the job, while `updater` is captured by reference
  // and must outlive the job.
  const auto rid = needs_rid ? args.at("rid").get<std::uint32_t>() : 0;
  answer_from_job(
      app, "plugin:updater|" + command,
      [&updater, command, rid] {
        if (command == "check") {
          auto checked = updater.check();
          return checked ? Answer::success(*checked) : Answer::error(checked.error());
        }
        if (command == "download") return Answer::from(updater.download(rid));
        if (command == "install") return Answer::from(updater.install(rid));
        auto downloaded = updater.download(rid);
        // The update is installed only after a successful download; otherwise the download's error
        // is answered.
        return Answer::from(downloaded ? updater.install(rid) : downloaded);
      },
      std::move(respond));
}
}  // namespace qv
