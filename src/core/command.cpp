/*
 * Checks a command's arguments against their declared kinds and then gives typed access to them.
 * check_args goes through the specs in order and stops at the first misfit. The Args accessors
 * read without checks and rely on that having passed. An absent optional key passes the check and
 * reads as null.
 */
#include "core/command.hpp"

#include "base/json_mismatch.hpp"

namespace qv {
namespace {
// A static null that value returns by reference for absent keys, so the reference stays valid
// after the call.
const json null_value = nullptr;

Outcome<void> check_value(ArgKind kind, const json& v) {
  const auto misfit = [](const json& value, const char* expected) {
    return Outcome<void>::fail(invalid_type_text(value, expected));
  };
  switch (kind) {
    case ArgKind::text:
      if (!v.is_string()) return misfit(v, "a string");
      return Outcome<void>::ok();
    case ArgKind::optional_text:
      // Null is accepted as well, so a key sent as null is treated like an absent one.
      if (!v.is_string() && !v.is_null()) return misfit(v, "a string");
      return Outcome<void>::ok();
    case ArgKind::u16: return check_unsigned_integer(v, 0xFFFF, "u16");
    case ArgKind::u32: return check_unsigned_integer(v, 0xFFFFFFFFull, "u32");
    case ArgKind::text_list:
      if (!v.is_array()) return misfit(v, "a sequence");
      for (const auto& item : v)
        if (!item.is_string()) return misfit(item, "a string");
      return Outcome<void>::ok();
    case ArgKind::json_array:
      if (!v.is_array()) return misfit(v, "a sequence");
      return Outcome<void>::ok();
    case ArgKind::json_value:
    case ArgKind::optional_json: return Outcome<void>::ok();
  }
  return Outcome<void>::ok();
}

bool is_optional(ArgKind kind) { return kind == ArgKind::optional_text || kind == ArgKind::optional_json; }
}  // namespace

Outcome<void> check_args(const std::string& command, const std::vector<ArgSpec>& specs, const json& args) {
  for (const auto& entry : specs) {
    const std::string prefix = "invalid args `" + entry.key + "` for command `" + command + "`: ";
    // An args value that is no object, such as null or an array, counts as having no keys, so it
    // passes only specs that are all optional.
    const bool present = args.is_object() && args.contains(entry.key);
    if (!present) {
      if (is_optional(entry.kind)) continue;
      // For example, set_folder_icon without relPath fails with "invalid args `relPath` for
      // command `set_folder_icon`: command set_folder_icon missing required key relPath".
      return Outcome<void>::fail(prefix + "command " + command + " missing required key " + entry.key);
    }
    if (auto fits = check_value(entry.kind, args.at(entry.key)); !fits)
      return Outcome<void>::fail(prefix + fits.error());
  }
  return Outcome<void>::ok();
}

// at throws for an absent key, so call it only for keys declared as required.
std::string Args::text(const std::string& key) const { return object_.at(key).get<std::string>(); }

// Absent and null both give nothing; anything else is a string, which check_args has already
// ensured.
std::optional<std::string> Args::optional_text(const std::string& key) const {
  const json& v = value(key);
  if (v.is_null()) return std::nullopt;
  return v.get<std::string>();
}

std::uint32_t Args::u32(const std::string& key) const { return object_.at(key).get<std::uint32_t>(); }
std::uint16_t Args::u16(const std::string& key) const { return object_.at(key).get<std::uint16_t>(); }

std::vector<std::string> Args::text_list(const std::string& key) const {
  return object_.at(key).get<std::vector<std::string>>();
}

const json& Args::value(const std::string& key) const {
  if (!object_.is_object()) return null_value;
  auto it = object_.find(key);
  return it == object_.end() ? null_value : *it;
}
}  // namespace qv
