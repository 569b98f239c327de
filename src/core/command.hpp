#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "base/outcome.hpp"
#include "core/answer.hpp"
#include "core/named_table.hpp"

namespace qv {
class App;

enum class ArgKind { text, optional_text, u16, u32, text_list, json_array, json_value, optional_json };

struct ArgSpec {
  std::string key;
  ArgKind kind;
};

// Arguments that passed their kinds' checks; accessors cannot fail for declared keys. A view of the
// request's arguments, which outlive it: a body runs while its request holds them.
class Args {
 public:
  explicit Args(const json& object) : object_(object) {}
  std::string text(const std::string& key) const;
  std::optional<std::string> optional_text(const std::string& key) const;
  std::uint32_t u32(const std::string& key) const;
  std::uint16_t u16(const std::string& key) const;
  std::vector<std::string> text_list(const std::string& key) const;
  // The raw value; null when an optional key is absent.
  const json& value(const std::string& key) const;

 private:
  const json& object_;
};

enum class RunOn { main, job };

using CommandBody = std::function<Answer(App&, const Args&)>;

struct CommandSpec {
  std::string name;
  std::vector<ArgSpec> args;
  RunOn runs = RunOn::main;
  CommandBody body;
};

// Checks `args` against the specs in order; fails with the first misfit's error text.
Outcome<void> check_args(const std::string& command, const std::vector<ArgSpec>& specs, const json& args);

// The commands by exact name; a second registration of a name aborts.
class CommandTable : public NamedTable<CommandSpec> {
 public:
  void add(CommandSpec entry) {
    std::string name = entry.name;
    NamedTable::add(name, std::move(entry));
  }
};
}  // namespace qv
