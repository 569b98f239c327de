// Feeds arbitrary frames to the single-instance hand-over reader, cut at the first NUL as the listener
// cuts them. Fails when the pieces are not valid UTF-8, when a valid UTF-8 text does not come back from
// its pieces, or when pieces that hold no "|" do not come back from the text made of them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "platform/linux/single_instance.hpp"

namespace {
[[noreturn]] void mismatch(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s\n  input: %s\n", what, text.c_str());
  std::abort();
}

// The input's lines as a working folder and arguments, every "|" in them made a "/".
qv::Handover pieces_without_bars(std::string text) {
  for (char& c : text)
    if (c == '|') c = '/';
  qv::Handover pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t feed = text.find('\n', start);
    std::string line = text.substr(start, feed == std::string::npos ? std::string::npos : feed - start);
    if (start == 0)
      pieces.cwd = std::move(line);
    else
      pieces.args.push_back(std::move(line));
    if (feed == std::string::npos) return pieces;
    start = feed + 1;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string frame(reinterpret_cast<const char*>(data), size);
  frame = frame.substr(0, frame.find('\0'));

  const qv::Handover handover = qv::read_handover(frame);
  const std::string joined = qv::handover_text(handover.cwd, handover.args);
  if (!qv::is_valid_utf8(joined)) mismatch("pieces are not valid UTF-8", frame);
  if (!qv::is_valid_utf8(frame)) return 0;
  if (joined != frame) mismatch("pieces do not join to the text", frame);

  const qv::Handover sent = pieces_without_bars(frame);
  const qv::Handover back = qv::read_handover(qv::handover_text(sent.cwd, sent.args));
  if (back.cwd != sent.cwd || back.args != sent.args) mismatch("pieces do not read back", frame);
  return 0;
}
