/*
 * Keeps the assistant's shared state, each piece behind its own mutex, and creates the single
 * AiState per App on its first request.
 */
#include "ai/ai_state.hpp"

#include <memory>

#include "core/app.hpp"

namespace qv {
void CancelledRequests::add(const std::string& id) {
  std::lock_guard lock(mutex_);
  ids_.insert(id);
}

bool CancelledRequests::contains(const std::string& id) {
  std::lock_guard lock(mutex_);
  return ids_.contains(id);
}

void CancelledRequests::remove(const std::string& id) {
  std::lock_guard lock(mutex_);
  ids_.erase(id);
}

std::optional<std::string> ModelCache::find(const std::string& service_id) {
  std::lock_guard lock(mutex_);
  auto it = models_.find(service_id);
  if (it == models_.end()) return std::nullopt;
  // Returns a copy, so the caller holds no reference into the map once the lock is released.
  return it->second;
}

void ModelCache::store(const std::string& service_id, const std::string& model) {
  std::lock_guard lock(mutex_);
  models_[service_id] = model;
}

AiState& ai_state(App& app) {
  // The static lock stops two first callers from each creating and registering an AiState.
  static std::mutex creating;
  std::lock_guard lock(creating);
  if (AiState* state = app.state.try_get<AiState>()) return *state;
  return app.state.manage(std::make_shared<AiState>());
}
}  // namespace qv
