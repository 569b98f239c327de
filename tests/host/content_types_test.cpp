/*
 * Tests file_extension and known_content_type, whose table answers a type only for the exact
 * extensions known to the given protocol.
 */
#include "host/content_types.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {
TEST(ContentTypes, ExtensionIsTheTextAfterTheLastDotOfTheLastComponent) {
  // A trailing dot gives an empty extension, while no dot gives none, and a dot in a folder name
  // does not count.
  const std::vector<std::pair<std::string, std::optional<std::string_view>>> cases = {
      {"/a/report.tar.gz", "gz"},   {"/a/B.PNG", "PNG"},      {".env", "env"}, {"notes.", ""},
      {"/a.d/readme", std::nullopt}, {"readme", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [name, extension] : cases) EXPECT_EQ(file_extension(name), extension) << name;
}

TEST(ContentTypes, EachProtocolKnowsOnlyItsOwnKinds) {
  struct Case {
    const char* extension;
    std::optional<std::string_view> app_page, local_file;
  };
  // Matching is case-sensitive, so "PNG" and "HTML" are unknown. mjs is known only to app pages,
  // while htm, png and pdf are known only to local files.
  const std::vector<Case> cases = {
      {"html", "text/html", "text/html"},
      {"js", "text/javascript", "text/javascript"},
      {"mp4", "video/mp4", "video/mp4"},
      {"mjs", "text/javascript", std::nullopt},
      {"htm", std::nullopt, "text/html"},
      {"png", std::nullopt, "image/png"},
      {"pdf", std::nullopt, "application/pdf"},
      {"PNG", std::nullopt, std::nullopt},
      {"HTML", std::nullopt, std::nullopt},
      {"bin", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(known_content_type(c.extension, ContentKinds::app_page), c.app_page) << c.extension;
    EXPECT_EQ(known_content_type(c.extension, ContentKinds::local_file), c.local_file) << c.extension;
  }
}
}  // namespace
}  // namespace qv
