#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/blocking_pool.hpp"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/main_queue.hpp"
#include "core/state_registry.hpp"

typedef struct _GMainContext GMainContext;

namespace qv {
// The application handle every command body receives.
class App {
 public:
  explicit App(GMainContext* context = nullptr) : main_queue(context), events(main_queue) {}
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  void emit(const std::string& name, const json& payload = nullptr) { events.emit(name, payload); }
  // A new page took the place of the last (a reload, a navigation): what the last page owned ends. The
  // shell calls it on the main thread; areas add their part before the page's first command.
  void page_replaced() {
    for (const auto& end : page_owned) end();
  }

  MainQueue main_queue;
  EventHub events;
  StateRegistry state;
  BlockingPool pool;
  CommandTable commands;
  std::vector<std::function<void()>> page_owned;
};
}  // namespace qv
