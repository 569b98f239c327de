// The time from an outside write in the workspace to the page receiving "fs-changed", over many writes,
// through the real watcher, event queue and main loop. Usage: watcher_latency_bench [WRITES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "files/workspace_watcher.hpp"

#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  const int writes = argc > 1 ? std::stoi(argv[1]) : 40;
  qv::test::TempDir dir;
  qv::test::TestApp host;
  qv::manage_watcher_state(host.app());
  host.on_main([&] { qv::start_watcher(host.app(), dir.path().string()); });

  std::vector<double> latencies;
  for (int i = 0; i < writes; ++i) {
    // Past the throttle window and any held event of the previous write.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const std::size_t before = host.events().size();
    const Clock::time_point start = Clock::now();
    std::ofstream(dir / ("note-" + std::to_string(i % 5) + ".txt")) << "change " << i;
    if (!host.wait_for([&](const auto& events) { return events.size() > before; }, std::chrono::seconds(5))) {
      std::printf("write %d: no event within 5 s\n", i);
      return 1;
    }
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(latencies.begin(), latencies.end());
  std::printf("%d writes: median %.2f ms, worst %.2f ms, best %.2f ms\n", writes, latencies[latencies.size() / 2],
              latencies.back(), latencies.front());
  return 0;
}
