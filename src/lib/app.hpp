/*
 * Bundles the services every command body receives: the main-thread queue, the event hub, managed
 * state, the blocking pool, the command table and the asset file scope.
 */
#pragma once
#include <string>

#include "lib/blocking_pool.hpp"
#include "lib/command.hpp"
#include "lib/events.hpp"
#include "lib/file_scope.hpp"
#include "lib/main_queue.hpp"
#include "lib/state_registry.hpp"

typedef struct _GMainContext GMainContext;

namespace qv {
// The application handle every command body receives.
class App {
 public:
  // `events` is built from `main_queue`, so `main_queue` must stay declared before it.
  explicit App(GMainContext* context = nullptr) : main_queue(context), events(main_queue) {}
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  void emit(const std::string& name, const json& payload = nullptr) { events.emit(name, payload); }

  MainQueue main_queue;
  EventHub events;
  StateRegistry state;
  BlockingPool pool;
  CommandTable commands;
  FileScope asset_scope;
};
}  // namespace qv
