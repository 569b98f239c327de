// list_files on a generated tree of 200,000 entries, beside `find` printing size and modification time for
// the same tree, in one run. Usage: list_files_bench [ENTRIES] [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config_state.hpp"
#include "core/app.hpp"
#include "core/dispatcher.hpp"
#include "files/file_commands.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// Course folders of week folders of files, with a few hidden and skipped folders as real workspaces have.
std::size_t make_tree(const fs::path& root, std::size_t entries) {
  // made counts every entry created: each course folder (its node_modules/dep pair counted once
  // with it), each week folder and each file. Every increment is guarded by made < entries, so the
  // result equals entries exactly. A full course is 1 + 25 × (1 + 400) = 10026 entries, so 200000
  // entries give 19 full courses and part of a 20th.
  std::size_t made = 0;
  for (int course = 0; made < entries; ++course) {
    fs::path course_dir = root / ("Course " + std::to_string(course));
    fs::create_directories(course_dir / "node_modules" / "dep");
    ++made;
    for (int week = 0; week < 25 && made < entries; ++week) {
      fs::path week_dir = course_dir / ("Week " + std::to_string(week));
      fs::create_directory(week_dir);
      ++made;
      // file % 3 is zero for files 0, 3, 6 and so on, which get ".Md" with a capital M; the others
      // get ".pdf". Each file holds its own index as text.
      for (int file = 0; file < 400 && made < entries; ++file, ++made)
        std::ofstream(week_dir / ("lecture-" + std::to_string(file) + (file % 3 ? ".pdf" : ".Md"))) << file;
    }
  }
  return made;
}

// Uses the steady clock, so changes to the wall clock during a run do not skew the timings.
double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Takes its vector by value so sorting leaves the caller's order alone; with an even count it
// picks the upper middle value, for example index 2 of 4.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
  // std::stoul throws on a non-numeric argument, which ends the program.
  const std::size_t entries = argc > 1 ? std::stoul(argv[1]) : 200000;
  const int rounds = argc > 2 ? std::stoi(argv[2]) : 5;
  // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable string
  // passed through data().
  std::string pattern = "/var/tmp/quorvella-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) return 1;
  const fs::path root = pattern;
  std::printf("making %zu entries under %s\n", make_tree(root, entries), root.c_str());

  qv::App app;
  qv::register_file_commands(app.commands);
  qv::Config settings = qv::config_default();
  settings.workspace_dir = root.string();
  // The config, with workspace_dir pointing at the generated tree, is placed in the app state
  // before any command is dispatched.
  app.state.manage(std::make_shared<qv::ConfigState>(settings));

  // find prints each entry's size and modification time, but the output goes to /dev/null. The
  // time therefore covers the walk and the stat calls, not writing text to a terminal.
  const std::string find = "find '" + root.string() + "' -printf '%s %T@\\n' > /dev/null";
  std::vector<double> ours, theirs;
  std::size_t answer_bytes = 0;
  // Runs rounds + 1 passes, because the results of pass 0 are discarded below.
  for (int round = 0; round < rounds + 1; ++round) {
    Clock::time_point start = Clock::now();
    // The callback keeps only the byte size of the JSON body and ignores its second argument. It
    // is overwritten every round, so the final report shows the last answer's size.
    qv::Request request{"list_files", qv::json::object(), [&](const qv::Answer& answer, std::uint64_t) {
                          answer_bytes = answer.json_body().size();
                        }};
    qv::dispatch_command(app, request);
    double listing = seconds_since(start);
    start = Clock::now();
    // A nonzero status from std::system, whether find itself failed or no shell could start, ends
    // the run with 1.
    if (std::system(find.c_str()) != 0) return 1;
    double found = seconds_since(start);
    if (round == 0) continue;  // the first round warms the caches
    ours.push_back(listing);
    theirs.push_back(found);
    std::printf("round %d: list_files %.3f s, find %.3f s\n", round, listing, found);
  }
  // A ratio above 1 means list_files was slower than find; 1048576 is 2^20 bytes, one MiB.
  std::printf("median: list_files %.3f s, find %.3f s, ratio %.2f; answer %.1f MiB\n", median(ours), median(theirs),
              median(ours) / median(theirs), answer_bytes / 1048576.0);
  fs::remove_all(root);
  return 0;
}
