#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "base/atomic_write.hpp"
#include "base/handle.hpp"
#include "base/memory_file.hpp"
#include "support/temp_dir.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

TEST(AtomicWrite, ReplacesWholeKeepsModeAndLeavesNoTemporary) {
  // The bytes given, or the rest of an open file: one in memory (another file system) or one beside.
  auto from_memory = [](const fs::path& path) {
    auto source = MemoryFile::make("source");
    if (!source || !source->append("skipnew")) return Outcome<void>::fail("no memory file");
    lseek(source->fd(), 4, SEEK_SET);
    return copy_over_atomically(source->fd(), path);
  };
  auto from_file_beside = [](const fs::path& path) {
    test::write_file(path.parent_path() / "source", "skipnew");
    UniqueFd source(open((path.parent_path() / "source").c_str(), O_RDONLY | O_CLOEXEC));
    lseek(source.get(), 4, SEEK_SET);
    auto copied = copy_over_atomically(source.get(), path);
    fs::remove(path.parent_path() / "source");
    return copied;
  };
  const std::vector<std::pair<const char*, std::function<Outcome<void>(const fs::path&)>>> writers{
      {"bytes", [](const fs::path& path) { return write_atomically(path, "new"); }},
      {"a memory file", from_memory},
      {"a file beside", from_file_beside}};
  for (const auto& [name, write] : writers) {
    test::TempDir dir;
    test::write_file(dir / "a.json", "old contents that are longer");
    chmod((dir / "a.json").c_str(), 0640);
    ASSERT_TRUE(write(dir / "a.json")) << name;
    EXPECT_EQ(test::read_file(dir / "a.json"), "new") << name;
    struct stat st {};
    stat((dir / "a.json").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << name;
  }
}

// A copy of several megabytes comes out byte for byte, whichever way the kernel lets it be copied.
TEST(AtomicWrite, CopiesALargeFileWholeFromEveryKindOfSource) {
  std::string bytes(9 * 1024 * 1024 + 3, '\0');
  std::mt19937 random(11);
  for (char& byte : bytes) byte = static_cast<char>(random());
  // Each source is an open descriptor positioned at the start of `bytes`.
  auto memory = [&](const fs::path&) {
    auto source = MemoryFile::make("source");
    if (!source || !source->append(bytes) || !source->seal()) return UniqueFd();
    lseek(source->fd(), 0, SEEK_SET);
    return UniqueFd(dup(source->fd()));
  };
  auto beside = [&](const fs::path& dir) {
    test::write_file(dir / "source", bytes);
    return UniqueFd(open((dir / "source").c_str(), O_RDONLY | O_CLOEXEC));
  };
  std::thread feeder;
  auto pipe_end = [&](const fs::path&) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return UniqueFd();
    feeder = std::thread([write_end = UniqueFd(ends[1]), &bytes] {
      for (std::string_view rest = bytes; !rest.empty();) {
        const ssize_t written = write(write_end.get(), rest.data(), rest.size());
        if (written <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(written));
      }
    });
    return UniqueFd(ends[0]);
  };
  const std::vector<std::pair<const char*, std::function<UniqueFd(const fs::path&)>>> sources{
      {"a sealed memory file", memory}, {"a file beside", beside}, {"a pipe", pipe_end}};
  for (const auto& [name, open_source] : sources) {
    test::TempDir dir;
    test::write_file(dir / "program", "old");
    UniqueFd source = open_source(dir.path());
    ASSERT_TRUE(source) << name;
    EXPECT_TRUE(copy_over_atomically(source.get(), dir / "program")) << name;
    if (feeder.joinable()) feeder.join();
    EXPECT_TRUE(test::read_file(dir / "program") == bytes) << name;
  }
}

TEST(AtomicWrite, ReplacesALinkInsteadOfWritingThroughIt) {
  test::TempDir dir;
  test::write_file(dir / "target", "keep");
  fs::create_symlink(dir / "target", dir / "link");
  ASSERT_TRUE(write_atomically(dir / "link", "new"));
  EXPECT_EQ(test::read_file(dir / "target"), "keep");
  EXPECT_FALSE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(test::read_file(dir / "link"), "new");
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

// A save killed at any moment leaves the old or the new file whole, and the next save leaves nothing else.
// On a memory file system: a kill is no power loss, and on a disk busy with other work each save's fsync
// can wait a second for writes that are not its own.
TEST(AtomicWrite, AKilledSaveLeavesOldOrNewAndNoStrayFileAfterTheNextSave) {
  test::TempDir dir(test::memory_temp_parent());
  const fs::path file = dir / "doc.txt";
  constexpr std::size_t kSize = 1 << 20;
  ASSERT_TRUE(write_atomically(file, std::string(kSize, 'a')));
  std::mt19937 random(7);
  for (int kill_number = 0; kill_number < 120; ++kill_number) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (char c = 'b';; c = c == 'z' ? 'b' : static_cast<char>(c + 1)) write_atomically(file, std::string(kSize, c));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    const std::string contents = test::read_file(file);
    ASSERT_EQ(contents.size(), kSize) << "after kill " << kill_number;
    ASSERT_EQ(contents.find_first_not_of(contents.front()), std::string::npos) << "a mixed file after kill " << kill_number;
    ASSERT_TRUE(write_atomically(file, std::string(kSize, 'a')));
    ASSERT_EQ(names_in(dir.path()), std::vector<std::string>{"doc.txt"}) << "after kill " << kill_number;
  }
}

// The new file has no name until it is whole, so a save killed while it fills leaves nothing behind.
TEST(AtomicWrite, AFileBeingFilledStandsUnderNoName) {
  test::TempDir dir;
  test::write_file(dir / "doc.txt", "old");
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  UniqueFd read_end(ends[0]), write_end(ends[1]);
  std::thread saver([&] { EXPECT_TRUE(copy_over_atomically(read_end.get(), dir / "doc.txt")); });
  ASSERT_EQ(write(write_end.get(), "first half ", 11), 11);
  // Waits until the saver holds its new file open in the folder; the copy then waits on the pipe for the rest.
  bool open_in_folder = false;
  for (int tries = 0; tries < 5000 && !open_in_folder; ++tries) {
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      const std::string target = fs::read_symlink(fd.path(), error).string();
      if (!error && target.starts_with(dir.path().string() + "/")) open_in_folder = true;
    }
    if (!open_in_folder) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(open_in_folder);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"doc.txt"});
  EXPECT_EQ(test::read_file(dir / "doc.txt"), "old");
  ASSERT_EQ(write(write_end.get(), "second half", 11), 11);
  write_end.reset();
  saver.join();
  EXPECT_EQ(test::read_file(dir / "doc.txt"), "first half second half");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"doc.txt"});
}

TEST(AtomicWrite, ATemporaryLeftByAKilledSaveIsRemovedByTheNextSave) {
  test::TempDir dir;
  test::write_file(dir / "notes.md", "old");
  test::write_file(dir / ".notes.md.quorvella-tmp", "complete but never renamed");
  test::write_file(dir / ".other.md.quorvella-tmp", "another file's");
  ASSERT_TRUE(write_atomically(dir / "notes.md", "new"));
  EXPECT_EQ(test::read_file(dir / "notes.md"), "new");
  EXPECT_FALSE(fs::exists(dir / ".notes.md.quorvella-tmp"));
  EXPECT_TRUE(fs::exists(dir / ".other.md.quorvella-tmp"));
}

TEST(AtomicWrite, FailureLeavesTheOldFileAndAnswersTheOsText) {
  test::TempDir dir;
  fs::create_directory(dir / "folder");
  auto written = write_atomically(dir / "folder", "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Is a directory (os error 21)");
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  auto missing = write_atomically(dir / "no" / "file", "x");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}
}  // namespace
}  // namespace qv
