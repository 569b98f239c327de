#pragma once
#include <filesystem>
#include <string>

namespace qv::test {
// A fresh folder under /var/tmp (a real disk, not tmpfs), or under `parent`, removed with everything in it at
// scope end.
class TempDir {
 public:
  explicit TempDir(const std::string& parent = "/var/tmp");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// /dev/shm, a memory file system, where the machine has it; else /var/tmp.
std::string memory_temp_parent();

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& contents);
}  // namespace qv::test
