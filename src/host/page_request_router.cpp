/*
 * Routes a page request. Names beginning "plugin:" pass the page-permission check and then go to
 * the shell's command table; every other name goes to dispatch_command. Each failure is answered
 * through the request's respond callback, with 0 as its second argument.
 */
#include "host/page_request_router.hpp"

#include "host/page_permissions.hpp"
#include "host/shell_command_table.hpp"

namespace qv {
void run_shell_command(App& app, ShellServices& services, const std::string& name, const json& args,
                       Respond respond) {
  // Permission is checked first, so a forbidden name is refused the same way whether or not the
  // table has it.
  if (auto permitted = check_page_permission(name); !permitted) return respond(Answer::error(permitted.error()), 0);
  const ShellCommand* command = shell_commands(app).find(name);
  if (!command) return respond(Answer::error("Command " + name + " not found"), 0);
  (*command)(app, services, args, std::move(respond));
}

void handle_page_request(App& app, ShellServices& services, Request request) {
  if (request.name.rfind("plugin:", 0) == 0) {
    run_shell_command(app, services, request.name, request.args, request.respond);
    return;
  }
  // respond is kept aside so the not-found answer can still be sent after dispatch_command has
  // taken the request.
  Respond respond = request.respond;
  if (!dispatch_command(app, request)) respond(Answer::error("Command " + request.name + " not found"), 0);
}
}  // namespace qv
