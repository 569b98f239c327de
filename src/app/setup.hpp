#pragma once

namespace qv {
class App;

// The start-up hook: loads the settings and, when a workspace is stored, admits and watches it.
void setup(App& app);
}  // namespace qv
