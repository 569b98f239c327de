#include <gtest/gtest.h>

#include "host/page_permissions.hpp"

namespace qv {
namespace {
TEST(PagePermissions, ListsTheShellCommandsOfWindowMainOnly) {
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
    auto permitted = check_page_permission(c.name, c.window);
    EXPECT_EQ(bool(permitted), c.allowed) << c.name;
    if (!permitted) {
      EXPECT_EQ(permitted.error(), std::string("Command ") + c.name + " not allowed by ACL");
    }
  }
}

TEST(PagePermissions, OpenerScopes) {
  for (const char* url : {"https://x.org", "http://a", "mailto:a@b", "tel:123"}) EXPECT_TRUE(url_allowed(url)) << url;
  for (const char* url : {"ftp://x", "file:///etc/passwd", "javascript:alert(1)", "HTTPS://x"})
    EXPECT_FALSE(url_allowed(url)) << url;
  EXPECT_TRUE(path_allowed("/home/ana", "/home/ana"));
  EXPECT_TRUE(path_allowed("/home/ana/Documents/x.pdf", "/home/ana"));
  EXPECT_FALSE(path_allowed("/home/anabel/x", "/home/ana"));
  EXPECT_FALSE(path_allowed("/mnt/usb/x", "/home/ana"));
}
}  // namespace
}  // namespace qv
