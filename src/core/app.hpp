#pragma once
#include <string>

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

  MainQueue main_queue;
  EventHub events;
  StateRegistry state;
  BlockingPool pool;
  CommandTable commands;
};
}  // namespace qv
