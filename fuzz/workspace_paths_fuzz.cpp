// Feeds arbitrary workspace-relative paths and names to the path gate, against a workspace holding links
// that lead inside, outside, nowhere and in circles, while a thread keeps swapping a folder of it with a
// link that leads out (renameat2 RENAME_EXCHANGE). Every answer is a held descriptor; the kernel reports
// where it really is, and any answer outside the workspace is counted as an escape and fails the run.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base/workspace_dir.hpp"
#include "files/workspace_paths.hpp"

namespace fs = std::filesystem;

namespace {
struct Fixture {
  fs::path base, ws;
  int ws_fd = -1;

  Fixture() {
    std::string pattern = "/var/tmp/quorvella-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    base = fs::canonical(pattern);
    ws = base / "ws";
    fs::create_directories(ws / "dir" / "sub");
    fs::create_directories(base / "outside");
    fs::create_directories(base / "wsx");
    std::ofstream(ws / "a.txt") << "a";
    std::ofstream(ws / "dir" / "b.txt") << "b";
    std::ofstream(base / "outside" / "x.txt") << "x";
    fs::create_directory_symlink("dir", ws / "in_rel");
    fs::create_directory_symlink("..", ws / "dir" / "up");
    fs::create_symlink("../a.txt", ws / "dir" / "a_link");
    fs::create_directory_symlink("../outside", ws / "esc_rel");
    fs::create_symlink("../../outside/x.txt", ws / "dir" / "esc_file");
    fs::create_directory_symlink(base / "outside", ws / "esc_abs");
    fs::create_symlink(base / "outside" / "missing.txt", ws / "dangle_out");
    fs::create_symlink("../outside/missing.txt", ws / "dir" / "dangle_out_rel");
    fs::create_symlink("new.txt", ws / "dangle_in");
    fs::create_symlink("dangle_out", ws / "chain_out");
    fs::create_directory_symlink("../wsx", ws / "sibling");
    fs::create_symlink("loop_b", ws / "loop_a");
    fs::create_symlink("loop_a", ws / "loop_b");
    ws_fd = open(ws.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (ws_fd < 0) std::abort();
    auto opened = qv::WorkspaceDir::open(ws.string());
    if (!opened) std::abort();
    workspace.emplace(*std::move(opened));
    swapper = std::thread([this] {
      while (!stop) renameat2(ws_fd, "dir", ws_fd, "esc_rel", RENAME_EXCHANGE);
    });
  }
  ~Fixture() {
    stop = true;
    swapper.join();
    std::error_code ignored;
    fs::remove_all(base, ignored);
  }

  std::optional<qv::WorkspaceDir> workspace;
  std::atomic<bool> stop{false};
  std::thread swapper;
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

[[noreturn]] void escaped(const std::string& input, const std::string& where, const char* how) {
  std::fprintf(stderr, "escape (%s)\n  input: %s\n  answer: %s\n", how, input.c_str(), where.c_str());
  std::abort();
}

// Fails unless the held descriptor `fd` lies in the workspace.
void check_inside(const std::string& input, int fd, const char* how) {
  const std::string root = fixture().ws.string();
  auto real = qv::path_of_descriptor(fd);
  if (!real) return;  // removed meanwhile
  if (*real != root && real->rfind(root + "/", 0) != 0) escaped(input, *real, how);
}

// A write lands on the answer's name in its held folder and never follows that name (the atomic writer
// renames or links over it), so the folder is what must lie inside. The name itself may be swapped for a
// link meanwhile when the folder is the one being swapped in.
void check_write_target(const std::string& input, const qv::EntryAt& at) {
  check_inside(input, at.folder.get(), "write target's folder");
  if (at.name.empty() || at.name == "." || at.name == ".." || at.name.find('/') != std::string::npos)
    escaped(input, at.name, "write target's name is not one component");
}

void check_name(const std::string& name) {
  auto answer = qv::validate_entry_name(name);
  if (!answer) return;
  const std::string& trimmed = *answer;
  if (trimmed.empty() || trimmed == "." || trimmed == ".." || trimmed.find_first_of("/\\:<>\"|?*") != std::string::npos ||
      trimmed.front() == ' ' || trimmed.back() == ' ' || trimmed.front() == '\t' || trimmed.back() == '\n') {
    std::fprintf(stderr, "name accepted that must be refused: %s\n", trimmed.c_str());
    std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t cut = rest.find('\0');
  const std::string rel = rest.substr(0, cut);
  const std::string name = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
  const qv::WorkspaceDir& workspace = *fixture().workspace;

  check_name(name.empty() ? rel : name);
  if (mode & 1) {
    if (auto fd = qv::open_beneath(workspace, rel)) check_inside(rel, fd->get(), "open");
    if (auto at = qv::existing_entry(workspace, rel)) check_inside(rel, at->folder.get(), "existing entry's folder");
  } else {
    if (auto at = qv::parent_beneath(workspace, rel)) check_inside(rel, at->folder.get(), "parent");
    if (auto at = qv::write_target(workspace, rel)) check_write_target(rel, *at);
  }
  if (mode & 2) {
    if (auto valid = qv::validate_entry_name(name))
      if (auto at = qv::new_entry_at(workspace, rel, *valid)) check_inside(rel + " + " + name, at->folder.get(), "new entry");
  }
  return 0;
}
