#pragma once
#include <nlohmann/json.hpp>

namespace qv {
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;
}  // namespace qv
