#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "ai/ai_settings.hpp"

namespace qv {
class App;

// Request ids that `ai_cancel` named. Each lock is held for one look-up, insertion or removal.
class CancelledRequests {
 public:
  void add(const std::string& id);
  bool contains(const std::string& id);
  void remove(const std::string& id);

 private:
  std::mutex mutex_;
  std::set<std::string> ids_;
};

// The model chosen per service, kept until the program exits.
class ModelCache {
 public:
  std::optional<std::string> find(const std::string& service_id);
  void store(const std::string& service_id, const std::string& model);

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> models_;
};

// The assistant's process-wide state: one per App, made on first use.
struct AiState {
  AiSettings settings;
  CancelledRequests cancelled;
  ModelCache models;
};

AiState& ai_state(App& app);
}  // namespace qv
