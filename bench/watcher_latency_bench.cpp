// The time from an outside write in the workspace to the page receiving "fs-changed", over many writes,
// through the real watcher, event queue and main loop; beside it, in the same run, the time until a bare
// inotify watch on the same folder becomes readable. Usage: watcher_latency_bench [WRITES]
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include "files/workspace_watcher.hpp"

#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

using Clock = std::chrono::steady_clock;

namespace {
double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}
}  // namespace

int main(int argc, char** argv) {
  const int writes = argc > 1 ? std::stoi(argv[1]) : 100;
  qv::test::TempDir dir;
  qv::test::TestApp host;
  qv::manage_watcher_state(host.app());
  host.on_main([&] { qv::start_watcher(host.app(), dir.path().string()); });
  const int bare = inotify_init1(IN_CLOEXEC);
  inotify_add_watch(bare, dir.path().c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO);

  std::vector<double> latencies, bare_latencies;
  std::size_t events = 0;
  for (int i = 0; i < writes; ++i) {
    // Past the throttle window and any held event of the previous write.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    char drain[4096];
    pollfd waiting{bare, POLLIN, 0};
    while (poll(&waiting, 1, 0) > 0 && read(bare, drain, sizeof drain) > 0) {
    }
    const std::size_t before = host.events().size();
    const Clock::time_point start = Clock::now();
    auto bare_seen = std::async(std::launch::async, [&] {
      pollfd ready{bare, POLLIN, 0};
      poll(&ready, 1, 5000);
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    });
    std::ofstream(dir / ("note-" + std::to_string(i % 5) + ".txt")) << "change " << i;
    if (!host.wait_for([&](const auto& recorded) { return recorded.size() > before; }, std::chrono::seconds(5))) {
      std::printf("write %d: no event within 5 s\n", i);
      return 1;
    }
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    bare_latencies.push_back(bare_seen.get());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    events += host.events().size() - before;
  }
  close(bare);
  std::printf("%d writes, %zu events: watcher to page median %.2f ms, p99 %.2f ms, worst %.2f ms; bare inotify "
              "median %.2f ms, p99 %.2f ms; ratio of medians %.1f\n",
              writes, events, percentile(latencies, 0.5), percentile(latencies, 0.99), latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end()),
              percentile(bare_latencies, 0.5), percentile(bare_latencies, 0.99),
              percentile(latencies, 0.5) / percentile(bare_latencies, 0.5));
  return 0;
}
