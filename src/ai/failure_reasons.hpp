#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {
// The wait a "retry-after" header asks for: an optional "+" and decimal digits that fit 64 bits.
std::optional<std::uint64_t> retry_after_seconds(const std::string& value);
// The detail a failing service put in its JSON body, if any.
std::optional<std::string> error_detail(const std::string& body);
// Why a service failed with this status, with the detail in parentheses when there is one.
std::string status_reason(const std::string& name, long status, const std::optional<std::string>& detail);
// "• reason" lines, line feeds inside a reason turned into blanks.
std::string bullet_reasons(const std::vector<std::string>& reasons);
}  // namespace qv
