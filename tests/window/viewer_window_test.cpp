// The file viewer's media and the window's file drops in the real window under a virtual display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <string>

#include "base/json.hpp"
#include "support/temp_dir.hpp"
#include "window_session.hpp"

namespace qv {
namespace {
// A one-page PDF that says `text`, with a correct cross-reference table.
std::string one_page_pdf(const std::string& text) {
  // The text is placed as is inside a PDF literal string, and the stream's byte count becomes
  // object 4's /Length, so the two must stay in step.
  const std::string content = "BT /F1 36 Tf 72 680 Td (" + text + ") Tj ET";
  // Objects are numbered 1 to 5 by their position here: the catalog names the page tree (2), which
  // lists the single page (3), and that page points at its content stream (4) and its font (5).
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  // Cross-reference offsets count from the first byte of `out`, so each object's offset is
  // `out.size()` just before that object is appended.
  std::string out = "%PDF-1.4\n";
  // Six entries: entry 0 is the fixed head of the free list, and the loop fills entries 1 to 5.
  std::string xref = "xref\n0 6\n0000000000 65535 f \n";
  for (int i = 0; i < 5; ++i) {
    char offset[32];
    // Each entry must be exactly 20 bytes: a ten-digit offset, a five-digit generation, "n", and a
    // space-newline ending. For example, object 1 follows the 9-byte header, so its entry reads
    // "0000000009 00000 n \n".
    std::snprintf(offset, sizeof offset, "%010zu 00000 n \n", out.size());
    xref += offset;
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  // startxref must give the offset of the "xref" keyword, which begins right after the last
  // object.
  const std::size_t start = out.size();
  return out + xref + "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
}

// A mono 16-bit WAV of a 440 Hz tone.
std::string tone_wav(int seconds, std::uint32_t rate = 8000) {
  // At the default rate, 4 seconds give 32000 samples, which is 64000 data bytes.
  const std::uint32_t samples = static_cast<std::uint32_t>(seconds) * rate;
  std::string wav;
  // RIFF fields are little-endian, so these lambdas write the low byte first.
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff); };
  auto u16 = [&](std::uint16_t v) { wav += static_cast<char>(v & 0xff); wav += static_cast<char>(v >> 8); };
  wav += "RIFF";
  // The RIFF size excludes the first 8 bytes: "WAVE" (4) plus the fmt chunk (24) plus the data
  // header (8) plus the data. For 4 seconds that is 36 + 64000 = 64036.
  u32(36 + samples * 2);
  wav += "WAVEfmt ";
  // The fmt chunk is 16 bytes long and describes PCM (1), one channel, the rate, the byte rate
  // (rate × 2), the block align (2) and 16 bits per sample.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  wav += "data";
  u32(samples * 2);
  // The amplitude is 3000 of a possible 32767. The cast through int16_t keeps the two's-complement
  // bits of negative samples.
  for (std::uint32_t i = 0; i < samples; ++i)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(3000 * std::sin(2 * M_PI * 440 * i / rate))));
  return wav;
}

// Parses the rest of the first line that starts with "marker " as JSON. With no newline after it,
// `find` gives npos and `substr` takes everything to the end. A missing marker records a failure
// and answers an empty object, so callers' `value` lookups fall back to their defaults.
json probe_line(const std::string& out, const std::string& marker) {
  const auto at = out.find(marker + " ");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no probe result: " << out;
    return json::object();
  }
  const auto begin = at + marker.size() + 1;
  return json::parse(out.substr(begin, out.find('\n', at) - begin));
}

// Runs the viewer probe once on a PDF and a WAV; its results are shared by the tests below.
const json& viewer_probe() {
  // A function-local static, so the lambda runs once on the first call; every test reads the same
  // result from one probe run.
  static const json result = [] {
    WindowSession session;
    test::TempDir files;
    test::write_file(files / "reading.pdf", one_page_pdf("Week 2 reading"));
    // Four seconds long: the audio test expects a duration of 4 and a seek to 3.
    test::write_file(files / "tone.wav", tone_wav(4));
    // One second of a 320 × 240 test picture in VP8.
    EXPECT_EQ(std::system(("gst-launch-1.0 -q videotestsrc num-buffers=30 ! video/x-raw,width=320,height=240 ! "
                           "vp8enc ! webmmux ! filesink location=" + (files / "clip.webm").string()).c_str()),
              0);
    const fs::path snapshot = files / "pdf-frame.png";
    // The probe name is a string-literal macro joined to the literals beside it. Standard error is
    // discarded, so only the probe's standard output is searched for its line.
    const auto [out, status] = run_and_read(session.prefix() + "timeout 120 " QUORVELLA_VIEWER_PROBE " " +
                                            files.path().string() + " " + snapshot.string() + " 2>/dev/null");
    EXPECT_EQ(status, 0) << out;
    // When set, QUORVELLA_KEEP_SNAPSHOT names a path that receives a copy of the PDF frame's
    // snapshot taken out of the temporary folder.
    if (const char* keep = std::getenv("QUORVELLA_KEEP_SNAPSHOT"); keep && fs::exists(snapshot))
      fs::copy_file(snapshot, keep, fs::copy_options::overwrite_existing);
    return probe_line(out, "QUORVELLA_VIEWER_PROBE");
  }();
  return result;
}

// Each entry of "loads" is a string that starts with an HTTP status and a space; `rfind(…, 0) ==
// 0` is a prefix test. For example, "200 …/reading.pdf" matches ("200", "reading.pdf") but "404
// …/reading.pdf" does not. An absent "loads" gives an empty array and false.
bool loaded(const json& result, const std::string& status, const std::string& needle) {
  for (const auto& load : result.value("loads", json::array())) {
    const std::string line = load.get<std::string>();
    if (line.rfind(status + " ", 0) == 0 && line.find(needle) != std::string::npos) return true;
  }
  return false;
}

TEST(ViewerWindow, PdfFrameOpensInWebKitsOwnViewer) {
  const json& result = viewer_probe();
  EXPECT_TRUE(loaded(result, "200", "reading.pdf")) << result.dump();
  EXPECT_TRUE(loaded(result, "200", "webkit-pdfjs-viewer://pdfjs/web/viewer.html")) << "neither the policy nor the "
                                                                                     "navigation filter stops it";
  EXPECT_EQ(result.value("snapshot", false), true);
}

TEST(ViewerWindow, AudioFromTheMediaServerSeeks) {
  const json& result = viewer_probe();
  // A `json()` default makes a missing key compare as null and fail, rather than pass.
  EXPECT_EQ(result["page"].value("memoryMetadata", json()), 4) << "the media stack plays the tone from memory";
  EXPECT_EQ(result["page"].value("metadata", json()), 4) << result.dump();
  const json seeked = result["page"].value("seekedAt", json());
  ASSERT_TRUE(seeked.is_number()) << result.dump();
  // The seek must land within 50 ms of 3 seconds into the 4-second tone.
  EXPECT_NEAR(seeked.get<double>(), 3.0, 0.05);
}

TEST(ViewerWindow, VideoFromTheMediaServerShowsItsFrames) {
  EXPECT_EQ(viewer_probe()["page"].value("videoWidth", json()), 320) << viewer_probe().dump();
}

TEST(ViewerWindow, MediaServerAnswersOnlyItsOwnAddressAndSecret) {
  const json& result = viewer_probe();
  // The default "" makes `rfind` give npos, so an absent mediaBase fails this prefix check.
  EXPECT_EQ(result["page"].value("mediaBase", "").rfind("http://127.0.0.1:", 0), 0u) << result.dump();
  const json media = result.value("media", json::object());
  // Statuses come back as strings. By HTTP's meanings, 206 is partial content, 403 forbidden, 404
  // not found and 405 method not allowed.
  EXPECT_EQ(media.value("tone", ""), "206") << media.dump();
  EXPECT_EQ(media.value("otherHost", ""), "403") << "a rebound name is not the server";
  EXPECT_EQ(media.value("otherSecret", ""), "404");
  EXPECT_EQ(media.value("outside", ""), "403") << "only the admitted folders";
  EXPECT_EQ(media.value("post", ""), "405");
}

TEST(ViewerWindow, SpellCheckingIsOnWithTheUsEnglishDictionary) {
  const json& result = viewer_probe();
  EXPECT_EQ(result.value("spellChecking", false), true);
  EXPECT_EQ(result.value("spellLanguage", ""), "en_US");
}

TEST(ViewerWindow, FilesDraggedOntoTheWindowLandInTheFolderShown) {
  WindowSession session;
  test::TempDir files;
  const fs::path workspace = files / "Courses";
  fs::create_directories(workspace / "Week 2");
  test::write_file(files / "outline.txt", "outline\n");
  test::write_file(files / "slides.md", "# Slides\n");
  finish_first_run(session, workspace);
  // 'Week 2' is single-quoted because the target folder's name holds a space. The two paths that
  // follow are the files the drag source offers.
  const std::string command = session.prefix() + "timeout 170 " QUORVELLA_DROP_UNDER_XVFB " " QUORVELLA_DROP_PROBE " "
                              QUORVELLA_DRAG_SOURCE " 'Week 2' " + (files / "outline.txt").string() + " " +
                              (files / "slides.md").string();
  const auto [out, status] = run_and_read(command);
  const json result = probe_line(out, "QUORVELLA_DROP");
  // Two files dropped give the toast "Added 2 items".
  EXPECT_EQ(result.value("toast", json()), "Added 2 items") << out;
  EXPECT_EQ(result.value("pageUrl", ""), "quorvella://localhost/") << "the page did not navigate";
  // An empty "typed" shows the drop did not reach the page as inserted text.
  EXPECT_EQ(result.value("typed", json()), "") << "the drop was not taken as text";
  EXPECT_TRUE(fs::exists(workspace / "Week 2/outline.txt"));
  EXPECT_TRUE(fs::exists(workspace / "Week 2/slides.md"));
}
}  // namespace
}  // namespace qv
