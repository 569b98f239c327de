/*
 * Builds the JSON body of a chat call: the filtered history messages behind a system message made
 * of the fixed prompt plus as much of the app context as the service allows.
 */
#include "ai/chat_request.hpp"

#include "base/utf8_text.hpp"

namespace qv {
// Sent as the first part of the system message on every call, whatever the service.
const char* const SYSTEM_PROMPT =
    "You are the Quorvella study assistant, running inside a student's coursework app.\n\n"
    "What you can do: tell the student what their assignments, exams and to-dos are, explain concepts, and help "
    "them work through assignments directly in this chat \u2014 writing answers, drafts, worked solutions and study "
    "plans as chat messages. You can only read the course material and schedule that appears in the \"Quorvella "
    "context\" below.\n\n"
    "What you cannot do: you have no tools. You cannot open, read, create, edit or delete files, browse the web, "
    "use a browser, log in to any school system (Canvas, Blackboard, Moodle, Brightspace, etc.), or run commands. "
    "If asked to, say plainly that you can't from this mode, and offer the closest thing you can do in chat (e.g. "
    "write the text so the student can paste it themselves). Never claim to have saved, submitted, opened or "
    "changed anything.\n\n"
    "For anything about what is due, upcoming or outstanding, use the \"SCHEDULE\" section of the context: it "
    "lists every calendar event and open to-do across all of the student's classes, with dates. Answer from it "
    "directly. Only fall back to class files (e.g. a syllabus) if the schedule doesn't cover the question, and "
    "say which you used.\n\n"
    "Ground answers in the context when it is relevant, and say so when something isn't in it rather than "
    "guessing \u2014 especially due dates and grading details. Be concise and friendly. Use Markdown.";

// Skips any entry that is not an object, that lacks a role or string content, or that has another
// role such as "system"; kept entries are copied whole, other members included.
std::vector<json> chat_messages_of(const json& messages) {
  std::vector<json> kept;
  for (const auto& entry : messages) {
    if (!entry.is_object()) continue;
    auto role = entry.find("role");
    auto content = entry.find("content");
    if (role == entry.end() || content == entry.end() || !content->is_string()) continue;
    if (*role != "user" && *role != "assistant") continue;
    kept.push_back(entry);
  }
  return kept;
}

std::vector<json> last_entries(const std::vector<json>& entries, std::size_t count) {
  // With 25 entries and a count of 20, skip is 5 and the last 20 are returned; with 3 entries,
  // skip is 0.
  const std::size_t skip = entries.size() > count ? entries.size() - count : 0;
  return {entries.begin() + static_cast<std::ptrdiff_t>(skip), entries.end()};
}

json system_message(const AiProvider& provider, const std::string& context) {
  std::string text = SYSTEM_PROMPT;
  // Cut to the service's context_chars limit; an empty share also leaves out the context heading.
  const std::string_view share = first_characters(context, provider.context_chars);
  if (!share.empty()) {
    text += "\n\n# Quorvella context\n";
    text += share;
  }
  return {{"content", std::move(text)}, {"role", "system"}};
}

json chat_request(const AiProvider& provider, const std::string& model, const std::string& context,
                  const std::vector<json>& history) {
  // The system message always comes first, ahead of the history in its given order.
  json messages = json::array({system_message(provider, context)});
  for (const auto& entry : history) messages.push_back(entry);
  // stream is always true, so the reply comes back as event-stream lines that stream() reads one
  // at a time.
  return {{"max_tokens", provider.max_tokens},
          {"messages", std::move(messages)},
          {"model", model},
          {"stream", true},
          {"temperature", 0.4}};
}
}  // namespace qv
