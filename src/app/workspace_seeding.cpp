/*
 * Fills a workspace on first use. seed_workspace opens the workspace folder and its ".quorvella"
 * data folder, creates the two notes files only where nothing stands, and then checks each data
 * file with holds_no_records. A data file that is missing, unreadable, not UTF-8, or nothing but
 * blanks and brackets is replaced by the older folder's copy when that copy exists, and is
 * otherwise created holding "[]".
 */
#include "app/workspace_seeding.hpp"

#include <sys/stat.h>

#include <string_view>

#include "app/seed_texts.hpp"
#include "base/atomic_write.hpp"
#include "base/folders.hpp"
#include "base/regular_file.hpp"
#include "base/utf8.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

constexpr std::string_view blanks = " \t\n\r\f\v";

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  // Once a non-blank exists, the last non-blank is at or after it, so the computed length is at
  // least 1.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A data file counts as empty when nothing but blanks and outer brackets remains.
bool holds_no_records(std::string_view text) {
  // Only runs of brackets at the very start and end are stripped: "[ ]" and "[[]]" count as empty,
  // but "[ [ ] ]" does not, because the inner blank stops the stripping.
  text = trim(text);
  while (text.starts_with('[')) text.remove_prefix(1);
  while (text.ends_with(']')) text.remove_suffix(1);
  return trim(text).empty();
}

std::string read_text_or_empty(int dir_fd, const std::string& name) {
  auto bytes = read_regular_file_at(dir_fd, name);
  // A missing, unreadable or non-UTF-8 file reads as empty, so it is seeded over like a file with
  // no records.
  if (!bytes || !is_valid_utf8(*bytes)) return {};
  return *std::move(bytes);
}

bool has_metadata(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

void seed_data_file(int data_fd, const fs::path& older_folder, const std::string& name) {
  if (!holds_no_records(read_text_or_empty(data_fd, name))) return;
  const fs::path older = older_folder / name;
  // stat follows links, so a dangling link at the older name counts as absent and "[]" is seeded
  // instead.
  if (has_metadata(older)) {
    // When the older file exists but cannot be read, nothing is written and no "[]" is seeded
    // either.
    if (auto bytes = read_regular_file(older)) write_atomically_at(data_fd, name, *bytes);
    return;
  }
  // Only written when nothing stands at the name; an existing empty file stays as it is.
  create_atomically_at(data_fd, name, "[]\n");
}
}  // namespace

void seed_workspace(const fs::path& workspace) {
  auto root = open_folder(workspace);
  auto data = open_folder(workspace / ".quorvella");
  if (data) create_atomically_at(data->get(), "README.md", data_folder_readme_text());
  if (root) create_atomically_at(root->get(), "CLAUDE.md", claude_notes_text());
  if (!data) return;
  for (const char* name : {"calendar.json", "todos.json"}) seed_data_file(data->get(), workspace / ".dashboard", name);
}
}  // namespace qv
