#pragma once
#include <deque>
#include <functional>
#include <mutex>

typedef struct _GMainContext GMainContext;

namespace qv {
// Runs posted tasks on the thread of a GLib main context, in posting order across all threads.
class MainQueue {
 public:
  explicit MainQueue(GMainContext* context = nullptr);
  void post(std::function<void()> task);

 private:
  static int drain(void* self);
  GMainContext* context_;
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  bool scheduled_ = false;
};
}  // namespace qv
