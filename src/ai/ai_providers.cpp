/*
 * Holds the fixed table of AI services the assistant can call and looks records up by id. One
 * helper builds each record and also derives the name under which that service's key is saved, so
 * each table row carries only per-service data.
 */
#include "ai/ai_providers.hpp"

#include "ai/ai_hosts.hpp"

namespace qv {
namespace {
AiProvider provider(std::string id, std::string name, const char* host, std::string chat_path,
                    std::string check_path, std::string default_model, std::vector<std::string> preferred,
                    std::uint64_t context_chars, std::uint32_t max_tokens, bool pick_from_list,
                    bool check_by_chat) {
  // The key-store service name is the id behind a fixed prefix, so each id gets its own saved key.
  std::string credential_service = "app.quorvella." + id;
  return {std::move(id),          std::move(name),          host,
          std::move(chat_path),   std::move(check_path),    std::move(default_model),
          std::move(preferred),   std::move(credential_service), context_chars,
          max_tokens,             pick_from_list,           check_by_chat};
}
}  // namespace

const std::vector<AiProvider>& ai_providers() {
  namespace hosts = build_settings::ai_hosts;
  // Built once on first call and never changed, so the pointers that find_provider hands out stay
  // valid for the whole run.
  static const std::vector<AiProvider> table = {
      provider("gemini", "Gemini", hosts::gemini, "/v1beta/openai/chat/completions", "/v1beta/openai/models",
               "gemini-3.8-flash", {}, 120000, 8192, false, false),
      provider("groq", "Groq", hosts::groq, "/openai/v1/chat/completions", "/openai/v1/models",
               "openai/gpt-oss-120b", {"gpt-oss-120b", "llama-3.3-70b", "gpt-oss-20b", "qwen"}, 12000, 2048, true,
               false),
      provider("openrouter", "OpenRouter", hosts::openrouter, "/api/v1/chat/completions", "/api/v1/key",
               "openrouter/free", {}, 40000, 4096, false, false),
      provider("sambanova", "SambaNova", hosts::sambanova, "/v1/chat/completions", "/v1/models", "gpt-oss-120b",
               {"gpt-oss-120b", "llama-3.3-70b", "deepseek-v3"}, 40000, 4096, true, false),
      provider("nvidia", "NVIDIA", hosts::nvidia, "/v1/chat/completions", "/v1/models",
               "meta/llama-3.3-70b-instruct",
               {"llama-3.3-70b-instruct", "llama-3.1-70b-instruct", "llama-3.1-8b-instruct"}, 40000, 2048, true,
               true),
      provider("mistral", "Mistral", hosts::mistral, "/v1/chat/completions", "/v1/models", "mistral-small-latest",
               {}, 40000, 2048, false, false),
  };
  return table;
}

// Linear scan by exact, case-sensitive id; the first match wins, and an unknown id gives a failure
// rather than a null pointer.
Outcome<const AiProvider*> find_provider(const std::string& id) {
  for (const auto& p : ai_providers())
    if (p.id == id) return Outcome<const AiProvider*>::ok(&p);
  return Outcome<const AiProvider*>::fail("Unknown AI provider.");
}
}  // namespace qv
