#include "files/workspace_watcher.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "base/handle.hpp"
#include "base/paths.hpp"
#include "core/app.hpp"
#include "core/event_names.hpp"
#include "files/change_throttle.hpp"
#include "platform/linux/inotify_tree.hpp"

namespace qv {
namespace {
constexpr auto kWatchThrottle = std::chrono::milliseconds(250);

// A change to the data folder is one with a ".quorvella" component anywhere in its path.
ChangeKind kind_of(std::string_view path) {
  for (std::string_view part : path_components(path))
    if (part == ".quorvella") return ChangeKind::data;
  return ChangeKind::files;
}

// One watcher: a thread that reads the tree's changes and sends the throttled events. Dropping it stops it.
class Watcher {
 public:
  Watcher(App& app, std::shared_ptr<InotifyTree> tree)
      : app_(app), tree_(std::move(tree)), stop_fd_(eventfd(0, EFD_CLOEXEC)), thread_([this] { run(); }) {}
  ~Watcher() {
    std::uint64_t one = 1;
    if (::write(stop_fd_.get(), &one, sizeof one) < 0) std::perror("workspace watcher: stop");
    thread_.join();
  }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

 private:
  void run() {
    ChangeThrottle throttle(kWatchThrottle);
    for (;;) {
      int timeout = -1;
      if (auto due = throttle.next_due()) {
        auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - ChangeThrottle::Clock::now());
        timeout = static_cast<int>(std::max<long long>(0, wait.count()));
      }
      pollfd waits[2] = {{tree_->fd(), POLLIN, 0}, {stop_fd_.get(), POLLIN, 0}};
      if (poll(waits, 2, timeout) < 0 && errno != EINTR) return;
      if (waits[1].revents) return;
      if (waits[0].revents & POLLIN) {
        TreeChanges changes = tree_->read_changes();
        if (changes.overflowed) {
          throttle.note(ChangeKind::files);
          throttle.note(ChangeKind::data);
        }
        for (const auto& path : changes.paths) throttle.note(kind_of(path));
      }
      // Events go to the main queue; the watcher never waits for the page.
      while (auto kind = throttle.take(ChangeThrottle::Clock::now()))
        app_.emit(*kind == ChangeKind::data ? kDataChangedEvent : kFilesChangedEvent);
    }
  }

  App& app_;
  std::shared_ptr<InotifyTree> tree_;
  UniqueFd stop_fd_;
  std::thread thread_;
};

// The slot for the current workspace watcher, empty until a workspace is watched.
struct WatcherState {
  std::mutex mutex;
  std::unique_ptr<Watcher> watcher;
};
}  // namespace

void manage_watcher_state(App& app) { app.state.manage(std::make_shared<WatcherState>()); }

void start_watcher(App& app, const std::string& folder) {
  auto tree = InotifyTree::open(folder);
  if (!tree) {
    // The watcher already running, if any, stays.
    std::fprintf(stderr, "workspace watcher: cannot watch %s: %s\n", folder.c_str(), tree.error().c_str());
    return;
  }
  auto watcher = std::make_unique<Watcher>(app, *tree);
  auto& state = app.state.get<WatcherState>();
  std::unique_ptr<Watcher> old;
  {
    std::lock_guard lock(state.mutex);
    old = std::exchange(state.watcher, std::move(watcher));
  }
  // `old` stops here, outside the lock.
}
}  // namespace qv
