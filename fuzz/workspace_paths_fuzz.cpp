// Feeds arbitrary workspace-relative paths and names to the path gate, against a workspace holding links
// that lead inside, outside, nowhere and in circles, and fails on any answer that lies outside the
// workspace. Where an answer lies is judged by the kernel: openat2 with RESOLVE_BENEATH refuses (EXDEV)
// every walk from the workspace folder that would leave it. The fixture has no absolute link that leads
// inside, since RESOLVE_BENEATH refuses those too.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(base, ignored);
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

int open_beneath(const std::string& rel, int flags) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  how.mode = (flags & O_CREAT) ? 0600 : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(syscall(SYS_openat2, fixture().ws_fd, rel.c_str(), &how, sizeof how));
}

[[noreturn]] void escaped(const std::string& input, const std::string& answer, const char* how) {
  std::fprintf(stderr, "answer outside the workspace (%s)\n  input: %s\n  answer: %s\n", how, input.c_str(), answer.c_str());
  std::abort();
}

// Fails when a read (must_exist) or a write (otherwise) at `answer` would leave the workspace.
void check_inside(const std::string& input, const std::string& answer, bool must_exist) {
  const std::string root = fixture().ws.string();
  if (answer != root && answer.rfind(root + "/", 0) != 0) escaped(input, answer, "not below the folder");
  const std::string rel = answer == root ? "." : answer.substr(root.size() + 1);

  int fd = open_beneath(rel, O_PATH);
  if (fd < 0 && errno == EXDEV) escaped(input, answer, "a read leaves it");
  if (fd >= 0) {
    close(fd);
    return;
  }
  if (must_exist || errno != ENOENT) return;
  // Nothing there, or a dangling link: a write would create its target. Create it beneath, then remove it.
  fd = open_beneath(rel, O_WRONLY | O_CREAT);
  if (fd < 0 && errno == EXDEV) escaped(input, answer, "a write leaves it");
  if (fd < 0) return;
  char created[4096];
  ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), created, sizeof created - 1);
  close(fd);
  if (length > 0) {
    created[length] = '\0';
    unlink(created);
  }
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
  const std::string root = fixture().ws.string();

  check_name(name.empty() ? rel : name);
  const bool must_exist = mode & 1;
  if (auto answer = qv::resolve_in_workspace(root, rel, must_exist)) check_inside(rel, *answer, must_exist);
  if (mode & 2) {
    if (auto valid = qv::validate_entry_name(name))
      if (auto answer = qv::new_entry_path(root, rel, *valid)) check_inside(rel + " + " + name, *answer, false);
  }
  return 0;
}
