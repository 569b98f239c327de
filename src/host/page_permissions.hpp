#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
// The shell commands ("plugin:{group}|{command}") the page in window "main" may call.
const std::vector<std::string>& page_permissions();

// Nothing when the page in `window` may call the shell command `name`; else the refusal text.
std::optional<std::string> check_page_permission(std::string_view name, std::string_view window = "main");

// The opener's scopes: URLs of mailto, tel, http and https; paths in the home folder or below it.
bool url_allowed(std::string_view url);
bool path_allowed(std::string_view canonical_path, std::string_view home);
}  // namespace qv
