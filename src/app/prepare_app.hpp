#pragma once

namespace qv {
class App;
// Fills the command table and registers the managed state, as both the window and the test host start.
void prepare_app(App& app);
}  // namespace qv
