// Feeds arbitrary config.json texts to the settings reader. Fails when a text it accepts gives a record
// whose own file text does not read back as the same record, or whose file text is not stable.
// The seeds hold what once ended the program: JSON nested 100,000 deep and numbers out of range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "config/config_record.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto record = qv::config_from_file_text(text);
  if (!record) return 0;
  (void)qv::config_answer_text(*record);
  const std::string written = qv::config_file_text(*record);
  const auto back = qv::config_from_file_text(written);
  if (!back || !(*back == *record) || qv::config_file_text(*back) != written) {
    std::fprintf(stderr, "the record does not survive its own file text\n  input: %.*s\n  written: %s\n",
                 static_cast<int>(size), text.data(), written.c_str());
    std::abort();
  }
  return 0;
}
