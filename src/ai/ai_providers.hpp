#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/outcome.hpp"

namespace qv {
// One AI service of the built-in table. Its two endpoints are `api_host` followed by their paths.
struct AiProvider {
  std::string id;
  std::string name;
  std::string api_host;
  std::string chat_path;
  std::string check_path;
  std::string default_model;
  std::vector<std::string> preferred_models;
  std::string credential_service;
  std::uint64_t context_chars;
  std::uint32_t max_tokens;
  bool pick_from_list;
  bool check_by_chat;
};

const std::vector<AiProvider>& ai_providers();

// The record with exactly this id, or the error text "Unknown AI provider.".
Outcome<const AiProvider*> find_provider(const std::string& id);
}  // namespace qv
