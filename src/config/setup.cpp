#include "lib/app.hpp"
#include "lib/command_groups.hpp"

namespace qv {
void setup(App&) {}
}  // namespace qv
