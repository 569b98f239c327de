#include "files/workspace_watcher.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
#include "platform/linux/tree_watch.hpp"

namespace qv {
namespace {
constexpr auto kWatchThrottle = std::chrono::milliseconds(250);
// Quiet time that ends one save's changes, and the most an event waits for it.
constexpr auto kQuiet = std::chrono::milliseconds(10);
constexpr auto kCollectLimit = std::chrono::milliseconds(40);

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
  void note(ChangeThrottle& throttle) {
    TreeChanges changes = tree_->read_changes();
    if (changes.overflowed) {
      throttle.note(ChangeKind::files);
      throttle.note(ChangeKind::data);
    }
    for (const auto& path : changes.paths) throttle.note(kind_of(path));
  }

  // One save reaches the queue in more than one read. Before an event goes out, the changes are collected
  // until the queue has been quiet a few milliseconds (bounded), so one save makes one event. False when
  // the watcher is to stop.
  bool collect_until_quiet(ChangeThrottle& throttle) {
    const auto limit = ChangeThrottle::Clock::now() + kCollectLimit;
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - ChangeThrottle::Clock::now());
      if (left.count() <= 0) return true;
      pollfd waits[2] = {{tree_->fd(), POLLIN, 0}, {stop_fd_.get(), POLLIN, 0}};
      const int ready = poll(waits, 2, static_cast<int>(std::min(left, kQuiet).count()));
      if (ready < 0 && errno != EINTR) return false;
      if (waits[1].revents) return false;
      if (ready == 0) return true;
      if (waits[0].revents & POLLIN) note(throttle);
    }
  }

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
      if (waits[0].revents & POLLIN) note(throttle);
      const auto due = throttle.next_due();
      if (!due || *due > ChangeThrottle::Clock::now()) continue;
      if (!collect_until_quiet(throttle)) return;
      // Events go to the main queue; the watcher never waits for the page. One dropped at the bound on
      // waiting events is held again, and sent once the page has taken what waits.
      while (auto kind = throttle.take(ChangeThrottle::Clock::now()))
        if (app_.events.emit(*kind == ChangeKind::data ? kDataChangedEvent : kFilesChangedEvent, nullptr) == 0)
          throttle.note(*kind);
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
  auto& state = app.state.get<WatcherState>();
  const auto take_old = [&state](std::unique_ptr<Watcher> next) {
    std::lock_guard lock(state.mutex);
    return std::exchange(state.watcher, std::move(next));
  };
  if ((*tree)->limited()) {
    // At the watch limit the old workspace's watches are what stands in the way: stop it first, in every
    // case, then watch what the new tree could not.
    take_old(nullptr).reset();
    (*tree)->watch_again();
  }
  // The old watcher stops here, outside the lock.
  take_old(std::make_unique<Watcher>(app, *tree)).reset();
}
}  // namespace qv
