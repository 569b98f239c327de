/*
 * Tests path_components, which splits a path on '/' into the names it holds.
 */
#include "base/paths.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {
TEST(PathComponents, SplitsOnSlashAndDropsWhatNamesNothing) {
  struct Case {
    std::string path;
    std::vector<std::string_view> parts;
  };
  // Empty parts and "." are dropped, but ".." and names that merely begin with dots are kept, and
  // a backslash is an ordinary character here.
  const std::vector<Case> cases = {
      {"", {}},
      {"/", {}},
      {"././/", {}},
      {"a", {"a"}},
      {"/home/ana/", {"home", "ana"}},
      {"./Week 1//notes.txt/.", {"Week 1", "notes.txt"}},
      {"a/../b/..", {"a", "..", "b", ".."}},
      {"..notes/.hidden/...", {"..notes", ".hidden", "..."}},
      {"Week 1\\notes.txt", {"Week 1\\notes.txt"}},
  };
  for (const auto& c : cases) EXPECT_EQ(path_components(c.path), c.parts) << c.path;
}
}  // namespace
}  // namespace qv
