/*
 * Checks that dialog options sent by the page are read into PickOptions, that picked paths are
 * shaped into the answer the page expects, and that malformed options are refused with exact
 * messages. Reading and answering are separate steps: read_pick_options validates once, and
 * pick_answer then uses the parsed multiple and directory flags to choose between an array, a
 * single string or null.
 */
#include <gtest/gtest.h>

#include "host/pick_options.hpp"
#include "support/outcome_error.hpp"

namespace qv {
namespace {
TEST(PickOptions, ReadsTheDialogOptionsAndShapesTheAnswer) {
  // Keys use the page's camelCase names, such as defaultPath, and fill snake_case fields; an
  // absent directory reads as false.
  auto read = read_pick_options({{"multiple", true},
                                 {"title", "Import"},
                                 {"defaultPath", "/home/ana"},
                                 {"filters", {{{"name", "Documents"}, {"extensions", {"pdf", "docx"}}}}}});
  ASSERT_TRUE(read);
  const PickOptions& options = *read;
  EXPECT_TRUE(options.multiple);
  EXPECT_FALSE(options.directory);
  EXPECT_EQ(options.title, "Import");
  EXPECT_EQ(options.default_path, "/home/ana");
  ASSERT_EQ(options.filters.size(), 1u);
  EXPECT_EQ(options.filters[0].name, "Documents");
  EXPECT_EQ(options.filters[0].extensions, (std::vector<std::string>{"pdf", "docx"}));
  // With multiple set the answer is an array of every picked path, and an empty pick answers null.
  EXPECT_EQ(*pick_answer(options, {"/a/x.pdf", "/a/y.pdf"}), json({"/a/x.pdf", "/a/y.pdf"}));
  EXPECT_EQ(*pick_answer(options, {}), nullptr);
  // A name from an old archive in Latin-1: the pick fails instead of answering a different file.
  EXPECT_EQ(test::error_of(pick_answer(options, {"/a/x.pdf", "/a/caf\xE9.pdf"})),
            "the picked file's name is not valid UTF-8: /a/caf\uFFFD.pdf");

  // A null title is accepted like an absent one; with directory set and multiple unset, the answer
  // is one string, not an array.
  auto folder_read = read_pick_options({{"directory", true}, {"title", nullptr}});
  ASSERT_TRUE(folder_read);
  const PickOptions& folder = *folder_read;
  EXPECT_TRUE(folder.directory);
  EXPECT_EQ(*pick_answer(folder, {"/a"}), "/a");
  // A null options value reads as all defaults rather than as an error.
  EXPECT_TRUE(read_pick_options(nullptr));

  struct Bad {
    json options;
    const char* error;
  };
  for (const Bad& bad : std::initializer_list<Bad>{
           {{{"multiple", "yes"}}, "invalid dialog options: multiple must be true or false"},
           {{{"title", 3}}, "invalid dialog options: title must be a text"},
           {{{"filters", {{{"name", "x"}}}}}, "invalid dialog options: each filter needs a name and a list of extensions"},
           {{{"filters", {{{"name", "x"}, {"extensions", {1}}}}}}, "invalid dialog options: filter extensions must be texts"},
           {json::array(), "invalid dialog options: expected an object"},
       }) {
    // Every failure starts with the same prefix, and the dumped options identify which case
    // failed.
    EXPECT_EQ(test::error_of(read_pick_options(bad.options)), bad.error) << bad.options.dump();
  }
}
}  // namespace
}  // namespace qv
