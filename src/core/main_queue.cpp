#include "core/main_queue.hpp"

#include <glib.h>

namespace qv {
MainQueue::MainQueue(GMainContext* context) : context_(context) {}

void MainQueue::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  if (scheduled_) return;
  scheduled_ = true;
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, &MainQueue::drain, this, nullptr);
  g_source_attach(source, context_);
  // Handed over: the context holds its own reference from here, so ours is dropped at once.
  g_source_unref(source);
}

int MainQueue::drain(void* self_ptr) {
  auto* self = static_cast<MainQueue*>(self_ptr);
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(self->mutex_);
    batch.swap(self->tasks_);
    self->scheduled_ = false;
  }
  for (auto& task : batch) task();
  return G_SOURCE_REMOVE;
}
}  // namespace qv
