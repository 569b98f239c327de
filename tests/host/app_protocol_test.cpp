/*
 * Tests serve_app_path over an AssetTable of Brotli-packed pages: which file answers a path, what
 * content type it gets and when the security policy is attached. A second test checks that lookup
 * unpacks stored entries and answers nothing for an unknown key.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include "host/app_protocol.hpp"
#include "host/asset_table.hpp"

namespace qv {
namespace {
// Compresses into a buffer of the encoder's worst-case size, then shrinks the string to the size
// the encoder reports.
std::string pack(const std::string& text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size());
  std::string out(size, '\0');
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

struct Fixture {
  std::vector<std::pair<std::string, std::string>> packed = {
      {"/index.html", pack("<!doctype html>start")},
      {"/assets/index-Cyc1v3pp.css", pack("body{}")},
      {"/assets/index-L8enkXYy.js", pack(std::string(200000, 'x'))},
      {"/assets/pdf.worker.min-Dswkl-cV.mjs", pack("worker")},
      {"/docs/index.html", pack("docs page")},
      {"/about.html", pack("about page")},
      {"/a b.json", pack("{}")},
  };
  // The entries point into the strings of packed, so each test keeps its Fixture alive while it
  // uses the table.
  AssetTable table() const {
    std::vector<AssetEntry> entries;
    for (const auto& [key, data] : packed)
      entries.push_back({key, reinterpret_cast<const unsigned char*>(data.data()), data.size()});
    return AssetTable(entries);
  }
};

struct ProtocolCase {
  std::string path;
  std::string body_start;
  std::string type;
  bool policy;
};

TEST(AppProtocol, ServesFilesWithFallbacksTypesAndPolicy) {
  Fixture fixture;
  AssetTable table = fixture.table();
  // A path with no match falls back to /index.html, but the type still follows the requested
  // extension, as with missing-chunk.js. Lookup is case-sensitive, "/about" finds about.html,
  // "/docs/" finds its index.html and "%20" is decoded. The policy comes with every HTML body,
  // fallbacks included, and with no other body.
  const std::vector<ProtocolCase> cases = {
      {"/", "<!doctype html>start", "text/html", true},
      {"", "<!doctype html>start", "text/html", true},
      {"/index.html", "<!doctype html>start", "text/html", true},
      {"/calendar", "<!doctype html>start", "text/html", true},
      {"/assets/index-Cyc1v3pp.css", "body{}", "text/css", false},
      {"/assets/INDEX-Cyc1v3pp.css", "<!doctype html>start", "text/css", true},
      {"/assets/pdf.worker.min-Dswkl-cV.mjs", "worker", "text/javascript", false},
      {"/assets/missing-chunk.js", "<!doctype html>start", "text/javascript", true},
      {"/docs/", "docs page", "text/html", true},
      {"/about", "about page", "text/html", true},
      {"/a%20b.json", "{}", "application/json", false},
      {"/blob.bin", "<!doctype html>start", "text/html", true},
  };
  for (const auto& c : cases) {
    AppResponse r = serve_app_path(table, c.path, "POLICY");
    EXPECT_EQ(r.body.substr(0, c.body_start.size()), c.body_start) << c.path;
    EXPECT_EQ(r.content_type, c.type) << c.path;
    EXPECT_EQ(r.security_policy.has_value(), c.policy) << c.path;
    if (c.policy) {
      EXPECT_EQ(*r.security_policy, "POLICY");
    }
  }
}

TEST(AppProtocol, UnpacksFilesLargerThanTheirCompressedForm) {
  Fixture fixture;
  AssetTable table = fixture.table();
  // Repeated bytes pack to far fewer than 200000, so the whole text comes back only if unpacking
  // grows well past the packed size.
  auto big = table.lookup("/assets/index-L8enkXYy.js");
  ASSERT_TRUE(big);
  EXPECT_EQ(*big, std::string(200000, 'x'));
  EXPECT_FALSE(table.lookup("/nothing"));
}
}  // namespace
}  // namespace qv
