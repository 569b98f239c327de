// write_text_file of 1 MiB through the dispatcher, beside a plain in-place save of the same bytes (open with
// truncation, write, fsync, close) in the same folder, alternating, in one run.
// Usage: write_text_file_bench [ROUNDS] [BYTES]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config_state.hpp"
#include "core/app.hpp"
#include "core/dispatcher.hpp"
#include "files/file_commands.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
double millis_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

// O_TRUNC rewrites the same file in place, and fsync runs before close so that the bytes reach the
// disk inside the timed span. The descriptor is closed even when the write or the fsync fails.
bool plain_save(const fs::path& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // A short write counts as failure; it is not retried.
  const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0;
  return close(fd) == 0 && ok;
}
}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::stoi(argv[1]) : 200;
  // 1 << 20 is 1048576 bytes, one MiB.
  const std::size_t size = argc > 2 ? std::stoul(argv[2]) : 1 << 20;
  std::string pattern = "/var/tmp/quorvella-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) return 1;
  const fs::path root = pattern;

  qv::App app;
  qv::register_file_commands(app.commands);
  qv::Config settings = qv::config_default();
  settings.workspace_dir = root.string();
  app.state.manage(std::make_shared<qv::ConfigState>(settings));

  std::vector<double> ours, plain;
  for (int round = 0; round < rounds + 1; ++round) {
    // The fill letter cycles from a to z across rounds, so consecutive writes differ; round 26 is
    // back to 'a'.
    const std::string contents(size, static_cast<char>('a' + round % 26));
    bool ok = false;
    Clock::time_point start = Clock::now();
    // The relPath is resolved against the workspace_dir set above; notes.md is rewritten every
    // round.
    qv::Request request{"write_text_file", {{"relPath", "notes.md"}, {"contents", contents}},
                        [&](const qv::Answer& answer, std::uint64_t) { ok = answer.ok; }};
    qv::dispatch_command(app, request);
    const double written = millis_since(start);
    start = Clock::now();
    // The plain save goes to its own file in the same folder right after write_text_file, so the
    // two alternate within each round. Either failure ends the run with 1.
    if (!ok || !plain_save(root / "plain.md", contents)) return 1;
    const double saved = millis_since(start);
    // Round 0 is timed but not kept, matching the extra pass in the loop bound.
    if (round == 0) continue;  // warms the caches
    ours.push_back(written);
    plain.push_back(saved);
  }
  std::printf("%d rounds of %zu bytes: write_text_file median %.2f ms (p90 %.2f), plain save median %.2f ms "
              "(p90 %.2f), ratio of medians %.2f\n",
              rounds, size, percentile(ours, 0.5), percentile(ours, 0.9), percentile(plain, 0.5),
              percentile(plain, 0.9), percentile(ours, 0.5) / percentile(plain, 0.5));
  // Removes the temporary folder with both written files.
  fs::remove_all(root);
  return 0;
}
