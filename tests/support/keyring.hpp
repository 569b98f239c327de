#pragma once
#include <cstdlib>
#include <optional>
#include <string>

namespace qv::test {
// True when a Secret Service answers. Without one, key tests skip outside the test session and fail inside
// it (QUORVELLA_TEST_SESSION set by scripts/with-test-session.sh).
bool secret_service_reachable();

// Stores a key for a service straight through the key store (a test's set-up).
void store_test_key(const std::string& provider_id, const std::string& key);
// Removes every service's key.
void clear_all_keys();
// What the system's own secret-tool finds for a service, and how many items match it.
std::optional<std::string> secret_tool_lookup(const std::string& provider_id);
int secret_tool_item_count(const std::string& provider_id);
// A random key of `length` letters and digits.
std::string random_key(std::size_t length = 40);
}  // namespace qv::test

// Skips the test when no Secret Service is reachable outside the test session.
#define QV_REQUIRE_SECRET_SERVICE()                                                                 \
  do {                                                                                              \
    if (!qv::test::secret_service_reachable()) {                                                    \
      if (std::getenv("QUORVELLA_TEST_SESSION")) FAIL() << "no Secret Service inside the test session"; \
      GTEST_SKIP() << "no Secret Service reachable; run under scripts/with-test-session.sh";         \
    }                                                                                               \
  } while (0)
