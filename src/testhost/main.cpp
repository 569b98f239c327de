// quorvella-testhost: the back end and the embedded page served on 127.0.0.1, for browser tests.
#include <glib.h>

#include <csignal>
#include <cstdio>

#include "ai/ai_state.hpp"
#include "app/prepare_app.hpp"
#include "app/setup.hpp"
#include "core/app.hpp"
#include "host/bridge_key.hpp"
#include "testhost/http_server.hpp"
#include "testhost/options.hpp"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  qv::testhost::Options options;
  if (auto problem = qv::testhost::parse_options(std::vector<std::string>(argv + 1, argv + argc), options)) {
    std::fprintf(stderr, "quorvella-testhost: %s\n", problem->c_str());
    return 2;
  }
  static qv::App app;
  qv::prepare_app(app);
  qv::ai_state(app).settings = options.ai;
  const std::string key = qv::make_bridge_key();
  static qv::testhost::HttpServer server(app, key);
  std::string error;
  const int port = server.listen(options.port, error);
  if (port < 0) {
    std::fprintf(stderr, "quorvella-testhost: cannot listen: %s\n", error.c_str());
    return 1;
  }
  qv::setup(app);
  std::printf("QUORVELLA_TESTHOST url=http://127.0.0.1:%d key=%s\n", port, key.c_str());
  std::fflush(stdout);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}
