// quorvella-testhost: the back end and the embedded page served on 127.0.0.1, for browser tests.
#include <glib.h>

#include <cstdio>

#include "ai/ai_state.hpp"
#include "app/startup.hpp"
#include "app/updater_service.hpp"
#include "core/app.hpp"
#include "testhost/http_server.hpp"
#include "testhost/options.hpp"
#include "testhost/stand_in_services.hpp"

int main(int argc, char** argv) {
  auto options = qv::testhost::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    std::fprintf(stderr, "quorvella-testhost: %s\n", options.error().c_str());
    return 2;
  }
  // The services and the server live until the process ends.
  auto& services = *new qv::testhost::StandInServices();
  std::string url, bridge_key;
  qv::ShellStartup startup;
  startup.prepare = [&](qv::App& app) {
    qv::ai_state(app).settings = options->ai;
    if (options->updater)
      qv::manage_updater(app, *options->updater);
    else
      qv::testhost::register_stand_in_updater(app, services);
  };
  startup.open = [&](qv::App& app, const std::string& key) {
    auto* server = new qv::testhost::HttpServer(app, key, services);
    auto port = server->listen(options->port);
    if (!port) {
      std::fprintf(stderr, "quorvella-testhost: cannot listen: %s\n", port.error().c_str());
      // The failure goes back to start_shell, and the reason is printed here because only this
      // step has it.
      return false;
    }
    url = "http://127.0.0.1:" + std::to_string(*port);
    bridge_key = key;
    return true;
  };
  startup.run = [&](qv::App&) {
    // Flushed at once, so a process reading stdout through a pipe sees the URL and key without
    // waiting for the buffer to fill.
    std::printf("QUORVELLA_TESTHOST url=%s key=%s\n", url.c_str(), bridge_key.c_str());
    std::fflush(stdout);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
    return 0;
  };
  return qv::start_shell(startup);
}
