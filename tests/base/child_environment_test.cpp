/*
 * Tests which environment variable names are kept from child processes, and how ChildEnvironment
 * filters a null-terminated entry array and then replaces or appends entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/child_environment.hpp"

namespace qv {
namespace {
TEST(ChildEnvironment, WithholdsClaudeAndAnthropicNamesInAnyCase) {
  struct Case {
    const char* name;
    bool withheld;
  };
  // Only names that begin with one of the two prefixes are withheld, in any letter case; a
  // cut-short prefix, the prefix later in the name, and the empty name all stay.
  std::vector<Case> cases = {{"CLAUDE", true},         {"Claude_Config", true}, {"claude_home", true},
                             {"ANTHROPIC_API_KEY", true}, {"anthropic", true},  {"CLAUD", false},
                             {"MY_CLAUDE", false},     {"PATH", false},         {"", false}};
  for (const auto& c : cases) EXPECT_EQ(is_withheld_from_children(c.name), c.withheld) << c.name;
}

TEST(ChildEnvironment, FiltersSetsAndReads) {
  const char* entries[] = {"PATH=/usr/bin", "CLAUDE=x", "MY_CLAUDE=kept", "AnThRoPiC_KEY=secret", "EMPTY=", nullptr};
  ChildEnvironment environment = ChildEnvironment::filtered_from(entries);
  // Filtering keeps the input order and keeps an entry whose value is empty.
  EXPECT_EQ(environment.entries(), (std::vector<std::string>{"PATH=/usr/bin", "MY_CLAUDE=kept", "EMPTY="}));
  EXPECT_EQ(environment.get("EMPTY"), "");
  EXPECT_EQ(environment.get("CLAUDE"), std::nullopt);
  // get matches whole names only, so "PAT" does not find PATH.
  EXPECT_EQ(environment.get("PAT"), std::nullopt);
  // set replaces an existing entry where it stands and appends a new name at the end, as the next
  // expectation shows.
  environment.set("PATH", "/bin");
  environment.set("TERM", "xterm-256color");
  EXPECT_EQ(environment.entries(),
            (std::vector<std::string>{"PATH=/bin", "MY_CLAUDE=kept", "EMPTY=", "TERM=xterm-256color"}));
}
}  // namespace
}  // namespace qv
