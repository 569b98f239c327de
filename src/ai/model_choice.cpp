/*
 * Chooses the model for a chat. Services marked pick_from_list fetch their models list, take the
 * first usable id that matches a preferred entry, and cache the choice per service id in AiState.
 * Any failure yields an empty list, so pick_model falls back to the default model.
 */
#include "ai/model_choice.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "ai/ai_state.hpp"
#include "base/json_reading.hpp"
#include "platform/linux/https_client.hpp"

namespace qv {
namespace {
// A service's models list is some hundred kilobytes at most.
constexpr std::size_t max_models_list = 8 * 1024 * 1024;
// Ids containing any of these words, compared in lower case, are never picked, even when they
// match a preferred entry.
constexpr std::array<const char*, 8> EXCLUDED_MODEL_WORDS = {"embed",      "whisper",   "guard",  "tts",
                                                             "image",      "moderation", "safeguard", "rerank"};

std::string lower(std::string text) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 0x7F.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool is_excluded(const std::string& lower_id) {
  return std::any_of(EXCLUDED_MODEL_WORDS.begin(), EXCLUDED_MODEL_WORDS.end(),
                     [&](const char* word) { return lower_id.find(word) != std::string::npos; });
}

// The ids of the service's models list; empty on any failure.
std::vector<std::string> listed_models(const AiSettings& settings, const AiProvider& provider,
                                       const std::string& key) {
  auto made = http_client(settings.models_timeout, settings.ca_file);
  if (!made) return {};
  const auto response = made->send({check_url(settings, provider), key, std::nullopt});
  // Only a 2xx reply is read; anything else yields no ids.
  if (!response || response->status() < 200 || response->status() > 299) return {};
  const auto body = response->read_all(max_models_list);
  if (!body) return {};
  const auto read = parse_json(*body);
  if (!read || !read->is_object()) return {};
  const auto data = read->find("data");
  if (data == read->end() || !data->is_array()) return {};
  std::vector<std::string> ids;
  // Entries without a string "id" are skipped rather than failing the whole list.
  for (const auto& model : *data)
    if (auto id = model.is_object() ? model.find("id") : model.end(); id != model.end() && id->is_string())
      ids.push_back(id->get<std::string>());
  return ids;
}
}  // namespace

std::string pick_model(const AiProvider& provider, const std::vector<std::string>& listed_ids) {
  // Preferred entries form the outer loop, so with preferred {"llama-3.3", "mixtral"} and ids
  // {"Mixtral-8x7b", "llama-3.3-70b"} the result is "llama-3.3-70b".
  for (const auto& preferred : provider.preferred_models) {
    const std::string wanted = lower(preferred);
    for (const auto& id : listed_ids) {
      const std::string lower_id = lower(id);
      if (lower_id.find(wanted) != std::string::npos && !is_excluded(lower_id)) return id;
    }
  }
  return provider.default_model;
}

std::string chat_model(AiState& state, const AiProvider& provider, const std::string& key) {
  if (!provider.pick_from_list) return provider.default_model;
  if (auto cached = state.models.find(provider.id)) return *cached;
  const std::string model = pick_model(provider, listed_models(state.settings, provider, key));
  // The fallback default is cached as well, so later calls reuse it without fetching the list
  // again.
  state.models.store(provider.id, model);
  return model;
}
}  // namespace qv
