/*
 * Builds the JSON tree of a workspace folder by walking it depth-first through open folder
 * descriptors. list_tree_json opens the root, and write_folder reads and sorts one folder's
 * entries through read_folder. Each entry is written by write_entry, which recurses into
 * write_folder for a subfolder opened relative to its parent with O_NOFOLLOW, so links are listed
 * but never descended. All output is appended to one string.
 */
#include "files/tree_listing.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <vector>

#include "base/glib_handle.hpp"
#include "base/handle.hpp"
#include "base/json_writer.hpp"
#include "base/os_error.hpp"
#include "base/utf8.hpp"

namespace qv {
namespace {
// Names come from readdir and are never empty, so front() always has a character; "." and ".." are
// dropped by the leading-dot test.
bool skipped(std::string_view name) {
  // ".quorvella" and ".git" fall under the leading-dot rule.
  return name.front() == '.' || name == "node_modules" || name == "target";
}

struct Listed {
  std::string raw_name;
  struct stat info;
};

// Pure ASCII text is lowered byte by byte without GLib, so "PNG" gives "png"; any byte at or above
// 0x80 sends the whole text through g_utf8_strdown.
std::string lower_case(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string lower(text);
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
  }
  const GCharPtr folded(g_utf8_strdown(text.data(), static_cast<gssize>(text.size())));
  return std::string(folded.get());
}

// A dot at position 0 is not an extension: ".bashrc" gives "", "a.tar.GZ" gives "gz" and "README"
// gives "".
std::string extension_of(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return lower_case(name.substr(dot + 1));
}

void append_number(std::string& out, long long number) {
  std::array<char, 24> digits;
  auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  out.append(digits.data(), end);
}

// Reads the entries of the open folder `dir_fd` that the tree shows, sorted by name; false when the folder
// cannot be listed.
bool read_folder(int dir_fd, std::vector<Listed>& entries) {
  // The stream is built on a duplicate, so closing it leaves dir_fd open for the fstatat calls
  // below and for the caller.
  UniqueFd listing_fd(fcntl(dir_fd, F_DUPFD_CLOEXEC, 0));
  if (!listing_fd) return false;
  UniqueDir folder = directory_stream(std::move(listing_fd));
  if (!folder) return false;
  while (dirent* entry = readdir(folder.get())) {
    std::string_view name = entry->d_name;
    if (skipped(name)) continue;  // also "." and ".."
    Listed listed{std::string(name), {}};
    // An entry that vanished or cannot be read is left out.
    if (fstatat(dir_fd, entry->d_name, &listed.info, AT_SYMLINK_NOFOLLOW) == 0) entries.push_back(std::move(listed));
  }
  folder.reset();
  // The sort compares raw bytes, so "B" comes before "a", and the order is fixed before any lossy
  // decoding.
  std::sort(entries.begin(), entries.end(), [](const Listed& a, const Listed& b) { return a.raw_name < b.raw_name; });
  return true;
}

bool write_folder(int dir_fd, const std::string& rel_base, std::string& out);

void write_entry(int parent_fd, const Listed& entry, const std::string& rel_base, std::string& out) {
  // The display name is decoded lossily, but the raw name is kept for openat, so a folder with an
  // undecodable name still opens.
  const std::string name = decode_utf8_lossy(entry.raw_name);
  const std::string rel_path = rel_base.empty() ? name : rel_base + "/" + name;
  const bool is_dir = S_ISDIR(entry.info.st_mode);
  out += "{\"name\":";
  append_json_string(out, name);
  out += ",\"rel_path\":";
  append_json_string(out, rel_path);
  out += is_dir ? ",\"is_dir\":true,\"ext\":" : ",\"is_dir\":false,\"ext\":";
  append_json_string(out, is_dir ? std::string() : extension_of(name));
  out += ",\"size\":";
  append_number(out, is_dir ? 0 : static_cast<long long>(entry.info.st_size));
  out += ",\"modified\":";
  // A modification time before the epoch is written as null.
  if (entry.info.st_mtim.tv_sec < 0)
    out += "null";
  else
    append_number(out, static_cast<long long>(entry.info.st_mtim.tv_sec));
  out += ",\"children\":";
  if (!is_dir) {
    out += "null}";
    return;
  }
  // A folder that cannot be opened or listed is shown without children.
  const UniqueFd child_fd(openat(parent_fd, entry.raw_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  // On failure write_folder has written nothing, so the empty array takes its place and the JSON
  // stays well formed.
  if (!child_fd || !write_folder(child_fd.get(), rel_path, out)) out += "[]";
  out += '}';
}

// Writes the array of the folder's records; false, with nothing written, when it cannot be listed.
bool write_folder(int dir_fd, const std::string& rel_base, std::string& out) {
  std::vector<Listed> entries;
  if (!read_folder(dir_fd, entries)) return false;
  out += '[';
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += ',';
    write_entry(dir_fd, entries[i], rel_base, out);
  }
  out += ']';
  return true;
}
}  // namespace

Outcome<std::string> list_tree_json(const std::string& root) {
  const UniqueFd root_fd(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root_fd) return Outcome<std::string>::fail(last_os_error());
  std::string out;
  if (!write_folder(root_fd.get(), "", out)) return Outcome<std::string>::fail(last_os_error());
  return Outcome<std::string>::ok(std::move(out));
}
}  // namespace qv
