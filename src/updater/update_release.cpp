/*
 * Turns the update server's answer into a Release, and supports the check around it by filling the
 * endpoint's placeholders, naming this machine's architecture and comparing versions.
 * parse_version is shared by version_newer and read_release. A version that does not parse is
 * never newer and makes the whole record fail. text_of lets read_release treat absent or null
 * fields as empty text while refusing fields of any other type.
 */
#include "updater/update_release.hpp"

#include <sys/utsname.h>

#include <charconv>
#include <optional>
#include <utility>
#include <vector>

namespace qv {
namespace {
// The dot-separated numbers, and the text after '-' up to any '+'. Build metadata after '+' is
// dropped.
struct Version {
  std::vector<unsigned long> numbers;
  std::string prerelease;
};

// Accepts exactly three numeric parts. "v1.2.3-rc.1+b7" gives {1,2,3} with prerelease "rc.1",
// while "1.2", "1..3" and "1.2.x" give nothing. from_chars also fails on a sign or an overflowing
// number.
std::optional<Version> parse_version(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  Version version;
  // Whichever of '-' or '+' comes first ends the core, so in "1.2.3+b-x" the '-' belongs to the
  // build metadata and there is no prerelease.
  const auto dash = text.find_first_of("-+");
  std::string_view core = text.substr(0, dash);
  if (dash != std::string_view::npos && text[dash] == '-') {
    std::string_view pre = text.substr(dash + 1);
    version.prerelease = std::string(pre.substr(0, pre.find('+')));
  }
  while (true) {
    const auto dot = core.find('.');
    std::string_view part = core.substr(0, dot);
    unsigned long value = 0;
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc() || end != part.data() + part.size()) return std::nullopt;
    version.numbers.push_back(value);
    if (dot == std::string_view::npos) break;
    core.remove_prefix(dot + 1);
  }
  if (version.numbers.size() != 3) return std::nullopt;
  return version;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The next search starts after the inserted text, so a replacement that itself contains `from`
  // is not replaced again.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The text under `key`: empty when absent or null, nothing when of another type.
std::optional<std::string> text_of(const json& record, const char* key) {
  const auto found = record.find(key);
  // Absent and null both read as empty text, so callers must check required fields for emptiness
  // themselves.
  if (found == record.end() || found->is_null()) return std::string();
  if (!found->is_string()) return std::nullopt;
  return found->get<std::string>();
}
}  // namespace

std::string fill_endpoint(std::string endpoint, std::string_view target, std::string_view arch,
                          std::string_view current_version) {
  replace_all(endpoint, "{{target}}", target);
  replace_all(endpoint, "{{arch}}", arch);
  replace_all(endpoint, "{{current_version}}", current_version);
  return endpoint;
}

std::string machine_arch() {
  utsname names{};
  // When uname fails, x86_64 is assumed.
  if (uname(&names) != 0) return "x86_64";
  const std::string machine = names.machine;
  if (machine == "aarch64" || machine == "arm64") return "aarch64";
  // Any other arm name, such as "armv7l", becomes "arm". Names matched by none of these, such as
  // "x86_64" or "riscv64", pass through as reported.
  if (machine.starts_with("arm")) return "arm";
  if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686") return "x86";
  return machine;
}

bool version_newer(std::string_view candidate, std::string_view current) {
  auto a = parse_version(candidate), b = parse_version(current);
  if (!a || !b) return false;
  // Vectors compare element by element, so 1.10.0 is newer than 1.9.9.
  if (a->numbers != b->numbers) return a->numbers > b->numbers;
  // When either side has no prerelease, the candidate is newer only if it alone lacks one. So
  // 1.2.3 beats 1.2.3-rc, and two equal plain versions are not newer.
  if (a->prerelease.empty() || b->prerelease.empty()) return a->prerelease.empty() && !b->prerelease.empty();
  // This is plain string order, so "rc.9" counts as later than "rc.10" because '9' sorts after
  // '1'.
  return a->prerelease > b->prerelease;
}

Outcome<Release> read_release(const json& record, const std::string& platform) {
  using Read = Outcome<Release>;
  if (!record.is_object()) return Read::fail("the update server's answer is not a release record");
  Release release;
  for (const auto& [key, field] : {std::pair{"version", &release.version}, std::pair{"notes", &release.notes},
                                   std::pair{"pub_date", &release.date}}) {
    auto text = text_of(record, key);
    if (!text) return Read::fail(std::string("the update server's release has a ") + key + " that is not text");
    *field = *std::move(text);
  }
  // A version of any other form than the three-part one fails the record here, before platforms
  // are looked at.
  if (!parse_version(release.version)) return Read::fail("the update server's release has no valid version");
  const json* entry = &record;
  // With "platforms", the url and signature come only from this platform's entry. Without it, they
  // are read from the top-level record.
  if (record.contains("platforms")) {
    const json& platforms = record["platforms"];
    if (!platforms.is_object()) return Read::fail("the update server's platforms are not a record");
    if (!platforms.contains(platform)) return Read::fail("the update server offers no release for " + platform);
    entry = &platforms[platform];
    if (!entry->is_object()) return Read::fail("the update server's release for " + platform + " is not a record");
  }
  for (const auto& [key, field] : {std::pair{"url", &release.url}, std::pair{"signature", &release.signature}}) {
    auto text = text_of(*entry, key);
    if (!text) return Read::fail(std::string("the update server's release has a ") + key + " that is not text");
    *field = *std::move(text);
  }
  // Absent or null fields read as empty, so this also catches fields the record leaves out.
  if (release.url.empty() || release.signature.empty())
    return Read::fail("the update server's release has no url or signature");
  return Read::ok(std::move(release));
}
}  // namespace qv
