/*
 * Converts the page's open-dialog options from JSON into PickOptions, and the chosen paths back
 * into the page's answer. Small readers leave a field at its default when its key is absent or
 * null, and fail with a text naming the key when its kind is wrong. read_pick_options prefixes
 * every such failure with "invalid dialog options: ". pick_answer runs after the dialog closes,
 * with the same options, to shape the result.
 */
#include "host/pick_options.hpp"

#include "base/utf8.hpp"

namespace qv {
namespace {
// Filters are appended as they are read, so a failure leaves the earlier ones in `out`; the caller
// returns failure anyway.
Outcome<void> read_filters(const json& list, std::vector<FileFilter>& out) {
  if (!list.is_array()) return Outcome<void>::fail("filters must be a list");
  for (const auto& item : list) {
    // is_object is tested first so that value() is only used on an object; value() yields null for
    // a missing key, so one test catches both a missing key and a wrong kind.
    if (!item.is_object() || !item.value("name", json()).is_string() || !item.value("extensions", json()).is_array())
      return Outcome<void>::fail("each filter needs a name and a list of extensions");
    FileFilter filter{item["name"].get<std::string>(), {}};
    for (const auto& ext : item["extensions"]) {
      if (!ext.is_string()) return Outcome<void>::fail("filter extensions must be texts");
      filter.extensions.push_back(ext.get<std::string>());
    }
    out.push_back(std::move(filter));
  }
  return Outcome<void>::ok();
}

Outcome<void> read_flag(const json& options, const char* key, bool& out) {
  const json& value = options.value(key, json());
  // An absent key and an explicit null both keep the field's default.
  if (value.is_null()) return Outcome<void>::ok();
  if (!value.is_boolean()) return Outcome<void>::fail(std::string(key) + " must be true or false");
  out = value.get<bool>();
  return Outcome<void>::ok();
}

Outcome<void> read_text(const json& options, const char* key, std::optional<std::string>& out) {
  const json& value = options.value(key, json());
  if (value.is_null()) return Outcome<void>::ok();
  if (!value.is_string()) return Outcome<void>::fail(std::string(key) + " must be a text");
  out = value.get<std::string>();
  return Outcome<void>::ok();
}
}  // namespace

Outcome<PickOptions> read_pick_options(const json& options) {
  PickOptions out;
  if (options.is_null()) return Outcome<PickOptions>::ok(out);
  if (!options.is_object()) return Outcome<PickOptions>::fail("invalid dialog options: expected an object");
  std::optional<std::string> title;
  // The initializer list runs all four readers before the loop checks any; the first failure in
  // listed order is the one reported.
  for (const auto& read : {read_flag(options, "directory", out.directory), read_flag(options, "multiple", out.multiple),
                           read_text(options, "title", title), read_text(options, "defaultPath", out.default_path)})
    if (!read) return Outcome<PickOptions>::fail("invalid dialog options: " + read.error());
  // The title is read into an optional so that an absent title keeps the default empty text.
  if (title) out.title = *title;
  // contains is tested first because indexing a const json by a missing key is not allowed.
  if (options.contains("filters") && !options["filters"].is_null())
    if (auto read = read_filters(options["filters"], out.filters); !read)
      return Outcome<PickOptions>::fail("invalid dialog options: " + read.error());
  return Outcome<PickOptions>::ok(std::move(out));
}

Outcome<json> pick_answer(const PickOptions& options, const std::vector<std::string>& paths) {
  for (const auto& path : paths)
    if (!is_valid_utf8(path))
      return Outcome<json>::fail("the picked file's name is not valid UTF-8: " + decode_utf8_lossy(path));
  // No paths means the dialog was cancelled, and the answer is null; a non-UTF-8 name among the
  // paths has already failed above.
  if (paths.empty()) return Outcome<json>::ok(nullptr);
  // Without `multiple`, only the first path comes back even if several were given.
  return Outcome<json>::ok(options.multiple ? json(paths) : json(paths.front()));
}
}  // namespace qv
