/*
 * Tests the random texts the host makes, the bridge key and the path secret, along with the
 * content security policy and the manifest it builds for the shell.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/z85.hpp"
#include "host/asset_table.hpp"
#include "host/bridge_key.hpp"
#include "host/manifest.hpp"

namespace qv {
namespace {
TEST(BridgeKey, EncodesZ85AndIsFreshEachTime) {
  // The reference vector of the Z85 encoding.
  const unsigned char hello[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  // The standard Z85 test vector: eight bytes encode to ten characters, five for every four bytes.
  EXPECT_EQ(z85_encode(std::string_view(reinterpret_cast<const char*>(hello), 8)), "HelloWorld");
  std::set<std::string> keys;
  for (int i = 0; i < 50; ++i) {
    std::string key = make_bridge_key();
    // At five characters per four bytes, 20 characters carry 16 bytes.
    EXPECT_EQ(key.size(), 20u);
    keys.insert(key);
  }
  // Fifty keys with no repeat show that each call draws fresh bytes.
  EXPECT_EQ(keys.size(), 50u);
}

TEST(PathSecret, IsThirtyTwoHexDigitsAndFreshEachTime) {
  const std::string first = make_path_secret(), second = make_path_secret();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(first, second);
}

TEST(Manifest, PolicyHasEightDirectivesWithScriptHashesOnlyInScriptSrc) {
  // The last field is the media origin, empty here and set further down.
  ShellOrigins origins{"asset:", {"asset://localhost"}, "ipc:", "ipc://localhost", ""};
  std::string policy = content_security_policy(origins, {script_hash("a"), script_hash("b")});
  EXPECT_EQ(policy.find("default-src 'self'; img-src 'self' asset: asset://localhost data: blob:; media-src"), 0u);
  EXPECT_NE(policy.find("script-src 'self' 'sha256-ypeBEsobvcr6wjGzmiPcTaeG7/gUfE5yuYB3ha/uSLs=' 'sha256-"),
            std::string::npos);
  EXPECT_NE(policy.find("; connect-src 'self' ipc: ipc://localhost; frame-src 'self' asset: asset://localhost"),
            std::string::npos);
  EXPECT_NE(policy.find("; font-src 'self'; style-src 'self' 'unsafe-inline'; script-src"), std::string::npos)
      << "the faces come with the page: no outside host for fonts or style sheets";
  const auto style = policy.substr(policy.find("style-src"));
  // Only the style-src directive, up to its ';', is searched: a hash in a source list makes
  // browsers ignore 'unsafe-inline' there.
  EXPECT_EQ(style.substr(0, style.find(';')).find("sha256"), std::string::npos);
  EXPECT_EQ(build_app_manifest(AssetTable({})).window.title, "Quorvella");
  origins.media_origin = "http://127.0.0.1:4242";
  policy = content_security_policy(origins, {});
  EXPECT_NE(policy.find("; media-src 'self' asset: asset://localhost http://127.0.0.1:4242 blob:; font-src"),
            std::string::npos)
      << "the media server only for media";
  // The first and last matches coincide, so the media origin appears exactly once.
  EXPECT_EQ(policy.find("4242"), policy.rfind("4242"));
}
}  // namespace
}  // namespace qv
