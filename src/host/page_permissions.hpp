#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.hpp"

namespace qv {
// The shell commands ("plugin:{group}|{command}") the page in window "main" may call.
const std::vector<std::string>& page_permissions();

// Succeeds when the page in `window` may call the shell command `name`; else fails with the refusal text.
Outcome<void> check_page_permission(std::string_view name, std::string_view window = "main");

// The opener's scopes: URLs of mailto, tel, http and https; paths in the home folder or below it. A path
// is judged as given, so a link inside home that leads elsewhere (the user made it) is allowed; it must
// be absolute, without ".." components, and name a place below `home`.
bool url_allowed(std::string_view url);
bool path_allowed(std::string_view path, std::string_view home);
}  // namespace qv
