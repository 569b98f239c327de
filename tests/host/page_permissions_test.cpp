/*
 * Checks the page's command allow list and the opener's URL and path scopes against fixed tables
 * of cases. Refused commands must carry one exact error text that names the command. Each URL or
 * path is tested alone, and its text is printed when an expectation fails.
 */
#include <gtest/gtest.h>

#include "host/page_permissions.hpp"

namespace qv {
namespace {
TEST(PagePermissions, ListsTheShellCommandsOfWindowMainOnly) {
  // The allow list holds exactly 104 entries, so adding or removing any permission changes this
  // count and fails the test.
  EXPECT_EQ(page_permissions().size(), 104u);
  struct Case {
    const char* name;
    const char* window;
    bool allowed;
  };
  for (const Case& c : std::initializer_list<Case>{{"plugin:dialog|open", "main", true},
                                                   {"plugin:dialog|save", "main", false},
                                                   {"plugin:dialog|message", "main", false},
                                                   {"plugin:window|set_focus", "main", true},
                                                   {"plugin:window|close", "main", false},
                                                   {"plugin:event|listen", "other", false},
                                                   {"plugin:opener|open_url", "main", true}}) {
    // The result converts to bool and carries an error text when refused; the only case for a
    // window other than main is refused.
    auto permitted = check_page_permission(c.name, c.window);
    EXPECT_EQ(bool(permitted), c.allowed) << c.name;
    if (!permitted) {
      EXPECT_EQ(permitted.error(), std::string("Command ") + c.name + " not allowed by ACL");
    }
  }
}

TEST(PagePermissions, OpenerScopes) {
  // Only lowercase schemes from the allowed set pass: HTTPS in capitals is refused, so the scheme
  // is compared as exact text.
  for (const char* url : {"https://x.org", "http://a", "mailto:a@b", "tel:123"}) EXPECT_TRUE(url_allowed(url)) << url;
  for (const char* url : {"ftp://x", "file:///etc/passwd", "javascript:alert(1)", "HTTPS://x"})
    EXPECT_FALSE(url_allowed(url)) << url;
  // Judged as given: a link inside home that leads to another disk is the user's own.
  const std::vector<std::pair<std::string, bool>> paths = {
      {"/home/ana", true},
      {"/home/ana/", true},
      {"/home/ana/Documents/x.pdf", true},
      {"/home/ana//Documents/./x.pdf", true},
      {"/home/anabel/x", false},
      {"/mnt/usb/x", false},
      {"/home/ana/../bob/x", false},
      {"/home/ana/Documents/..", false},
      {"home/ana/x", false},
      {"~/x", false},
      {"", false},
      {std::string("/home/ana/x\0/etc", 16), false},
  };
  // Paths are judged as text against the home folder: extra slashes and . parts pass, any .. part
  // is refused even when it stays inside home, a sibling sharing the prefix (anabel) is refused,
  // and an embedded NUL byte is refused.
  for (const auto& [path, allowed] : paths) EXPECT_EQ(path_allowed(path, "/home/ana"), allowed) << path;
}
}  // namespace
}  // namespace qv
