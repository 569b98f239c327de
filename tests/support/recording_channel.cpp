/*
 * Runs a real App on a private GLib main context driven by a thread of its own, and records every
 * event the App sends as a PageChannel. The event list is guarded by `mutex_` and `changed_` so
 * tests can wait for events. on_main and call post work to the App's main queue and block until it
 * has run or answered.
 */
#include "support/recording_channel.hpp"

#include <glib.h>

#include <future>
#include <thread>
#include <vector>

#include "core/dispatcher.hpp"

namespace qv::test {
struct TestApp::Loop {
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  std::thread thread;
};

namespace {
// Jobs or reader threads may still hold an App after its test; it is left to the process like in the
// program, and kept reachable from here so the leak check does not count it.
App* left_to_the_process(App* app) {
  // The vector is allocated and never freed, so every App stays reachable until the process exits.
  static auto* kept = new std::vector<App*>;
  kept->push_back(app);
  return app;
}
}  // namespace

TestApp::TestApp() : loop_(new Loop) {
  app_ = left_to_the_process(new App(loop_->context));
  app_->events.attach(this);
  loop_->thread = std::thread([this] {
    // Making the context the thread default lets sources that the App creates on the loop thread
    // attach to this loop.
    g_main_context_push_thread_default(loop_->context);
    g_main_loop_run(loop_->loop);
    g_main_context_pop_thread_default(loop_->context);
  });
}

TestApp::~TestApp() {
  // The channel is detached on the loop thread before the loop stops, so no event arrives at a
  // TestApp that is being destroyed.
  on_main([this] { app_->events.attach(nullptr); });
  g_main_loop_quit(loop_->loop);
  // The wakeup makes a loop that is blocked in poll notice the quit at once.
  g_main_context_wakeup(loop_->context);
  loop_->thread.join();
  g_main_loop_unref(loop_->loop);
  delete loop_;
}

void TestApp::send_event(std::uint64_t seq, const std::string& name, const std::string& payload) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back({seq, name, json::parse(payload)});
  }
  changed_.notify_all();
  // The App is told the event arrived only after it has been recorded and waiters have been woken.
  app_->events.delivered(seq);
}

std::vector<RecordedEvent> TestApp::events() {
  std::lock_guard lock(mutex_);
  return events_;
}

bool TestApp::wait_for(const std::function<bool(const std::vector<RecordedEvent>&)>& pred,
                       std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return pred(events_); });
}

void TestApp::on_main(const std::function<void()>& task) {
  std::promise<void> done;
  app_->main_queue.post([&] {
    task();
    done.set_value();
  });
  done.get_future().wait();
}

Answer TestApp::call(const std::string& name, const json& args, std::chrono::milliseconds limit) {
  // The promise is shared with the posted task, so an answer that comes after the timeout still
  // has a live promise to set.
  auto answer = std::make_shared<std::promise<Answer>>();
  auto future = answer->get_future();
  app_->main_queue.post([this, name, args, answer] {
    Request request{name, args, [answer](const Answer& a, std::uint64_t) { answer->set_value(a); }};
    // When the dispatcher knows no such command, no callback will ever run, so the error answer is
    // set here instead.
    if (!dispatch_command(*app_, request)) answer->set_value(Answer::error("Command " + name + " not found"));
  });
  // On timeout the command may still be running; its late answer goes to the shared promise and is
  // dropped.
  if (future.wait_for(limit) != std::future_status::ready) return Answer::error("test: no answer in time");
  return future.get();
}
}  // namespace qv::test
