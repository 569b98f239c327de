#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/json.hpp"
#include "build_identity.hpp"
#include "support/temp_dir.hpp"
#include "window_session.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

std::string local_date_key() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char key[16];
  std::strftime(key, sizeof key, "%Y-%m-%d", &local);
  return key;
}

json smoke_results(const WindowSession& session, const fs::path& folder, const fs::path& outside,
                   const std::string& pdf_worker = "") {
  const auto [out, status] = run_and_read(session.prefix() + "timeout 90 " QUORVELLA_WINDOW_SMOKE " " +
                                          folder.string() + " " + outside.string() + " " + pdf_worker +
                                          " 2>/dev/null");
  EXPECT_EQ(status, 0) << "closing the window ends the program with status 0";
  const auto at = out.find("QUORVELLA_SMOKE ");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no probe result: " << out;
    return json::object();
  }
  return json::parse(out.substr(at + 16, out.find('\n', at) - at - 16));
}

TEST(WindowSmoke, PageLoadsAndTalksToTheShell) {
  WindowSession session;
  test::TempDir files;
  const fs::path folder = files / "admitted";
  fs::create_directories(folder);
  test::write_file(folder / "notes.txt", "hello world\n");
  test::write_file(folder / "page.html", "<html><body><script>parent.x = 1</script>hi</body></html>\n");
  test::write_file(folder / "dot.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"2\"/>");
  test::write_file(files / "outside.txt", "not for the page\n");
  fs::create_symlink(files / "outside.txt", folder / "link-out.txt");
  fs::create_directories(files / "workspace");
  finish_first_run(session, files / "workspace");

  json r = smoke_results(session, folder, files / "outside.txt");
  const json& page = r["page"];
  EXPECT_EQ(page["title"], "Quorvella");
  EXPECT_EQ(page["root"], true);
  EXPECT_EQ(page["bridge"], "function") << "the page's bridge module runs";
  EXPECT_EQ(page["version"], json({{"status", "ok"}, {"through", 0}, {"value", build_identity::version}}));
  EXPECT_EQ(page["unknown"]["value"], "Command no_such_command not found");
  EXPECT_EQ(page["unknown"]["status"], "error");
  EXPECT_EQ(page["refused"]["value"], "Command plugin:dialog|save not allowed by ACL");
  EXPECT_EQ(page["argError"]["value"],
            "invalid args `patch` for command `patch_config`: command patch_config missing required key patch");
  // The start-up hook ran before the page's first request.
  EXPECT_EQ(page["config"]["status"], "ok");
  EXPECT_TRUE(page["config"]["value"].is_object());
  // A body that is not JSON gets an error answer the bridge reads, as the test host answers it.
  EXPECT_EQ(page["badBody"],
            json({{"status", "error"}, {"through", 0}, {"value", "invalid JSON body for command get_config"}}));
  EXPECT_EQ(page["wrongKey"], "no answer");
  // A job's answer names the last event it sent, and every event came first, in order.
  EXPECT_EQ(page["job"]["value"], "done");
  ASSERT_EQ(page["events"].size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(page["events"][i][1], i);
  EXPECT_EQ(page["job"]["through"], page["events"][2][0]);
  // The page channel waits for the promise the page's dispatch answers.
  EXPECT_EQ(page["slow"]["value"], "delivered");
  EXPECT_GE(page["slow"]["ms"].get<double>(), 390.0);
  EXPECT_EQ(page["throws"]["value"], "delivered");
  EXPECT_EQ(page["rejects"]["value"], "delivered");

  for (const char* path : {"page", "calendar"}) {
    EXPECT_EQ(page[path]["type"], "text/html") << path;
    const std::string policy = page[path]["policy"];
    EXPECT_TRUE(policy.starts_with("default-src 'self'; img-src 'self' asset: asset://localhost data: blob:")) << policy;
    EXPECT_NE(policy.find("script-src 'self' 'sha256-"), std::string::npos) << policy;
    // The faces come with the page: no outside host for fonts or style sheets.
    EXPECT_NE(policy.find("; font-src 'self'; style-src 'self' 'unsafe-inline'; script-src"), std::string::npos) << policy;
  }
  const json& fonts = page["fonts"];
  ASSERT_TRUE(fonts.is_object()) << fonts.dump();
  // The word mark is set in Bagel Fat One, the strap under it in Bodoni Moda; both faces have loaded.
  EXPECT_EQ(fonts["mark"], json({{"family", "\"Bagel Fat One\""}, {"ready", true}})) << fonts.dump();
  EXPECT_EQ(fonts["strap"], json({{"family", "\"Bodoni Moda\""}, {"ready", true}})) << fonts.dump();
  for (const char* family : {"Bagel Fat One", "Bodoni Moda"})
    EXPECT_NE(std::find(fonts["loaded"].begin(), fonts["loaded"].end(), family), fonts["loaded"].end()) << family;
  for (const auto& host : fonts["hosts"])
    EXPECT_TRUE(host == "quorvella://localhost" || host == "ipc://localhost") << fonts.dump();
  EXPECT_EQ(page["childFrameBridge"], "undefined");
  EXPECT_EQ(page["message"], json({{"cb", 77}, {"ok", true}, {"value", "Quorvella"}, {"through", 0}}));
  EXPECT_EQ(page["messageWrongKey"], "no answer");
  EXPECT_EQ(page["messageBadBody"], json({{"cb", 81},
                                          {"ok", false},
                                          {"value", "invalid JSON body for command plugin:app|name"},
                                          {"through", 0}}));
  EXPECT_EQ(page["imageInside"], "loaded");
  EXPECT_EQ(page["imageOutside"], "refused");

  const json& asset = r["asset"];
  EXPECT_EQ(asset["whole"]["status"], 200);
  EXPECT_EQ(asset["whole"]["body"], "hello world\n");
  EXPECT_EQ(asset["range"]["status"], 206);
  EXPECT_EQ(asset["range"]["range"], "bytes 2-5/12");
  EXPECT_EQ(asset["range"]["body"], "llo ");
  EXPECT_EQ(asset["tail"]["body"], "ld\n");
  EXPECT_EQ(asset["past"]["status"], 416);
  EXPECT_EQ(asset["html"]["policy"], "sandbox; default-src 'self' data: blob:; style-src 'self' 'unsafe-inline' data:");
  EXPECT_EQ(asset["html"]["type"], "text/html");
  EXPECT_TRUE(asset["whole"]["policy"].is_null());
  EXPECT_EQ(asset["outside"]["status"], 403);
  EXPECT_EQ(asset["missing"]["status"], 403);
  EXPECT_EQ(asset["link"]["status"], 403);

  // WebKitGTK's date field in the Calendar's add form: it shows the form's day and takes an edited one.
  const json& date = r["dateField"];
  EXPECT_EQ(date["type"], "date") << date.dump();
  EXPECT_EQ(date["initial"], local_date_key());
  EXPECT_GT(date["width"].get<int>(), 60);
  EXPECT_EQ(date["notADay"], "");
  EXPECT_EQ(date["edited"], "2027-10-31");
  EXPECT_EQ(date["day"], "2027-10-31");
  EXPECT_EQ(date["kept"], "2027-10-31");
}

// Percent-encoded as the page's encodeURIComponent does.
std::string uri_component(const std::string& text) {
  static const std::string kept = "-_.!~*'()";
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) || kept.find(static_cast<char>(c)) != std::string::npos) {
      out += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

// A 1×1 PNG.
const std::string kPngDot = std::string(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
    "\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\xfc\xcf\xc0\x50"
    "\x0f\x00\x04\x85\x01\x80\x84\xa9\x8c\x21\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    70);

const std::vector<std::vector<std::string>> kCells = {{"H1", "H2", "H3"}, {"A1", "A2", "A3"}, {"B1", "B2", "B3"}};

// Essay.qvdoc with two paragraphs, a 3×3 table and the picture dot.png beside it, its address as the window's
// page makes it.
void write_essay(const fs::path& ws) {
  json rows = json::array();
  for (const auto& row : kCells) {
    json cells = json::array();
    for (const auto& text : row)
      cells.push_back({{"type", "tableCell"},
                       {"content", json::array({{{"type", "paragraph"},
                                                 {"content", json::array({{{"type", "text"}, {"text", text}}})}}})}});
    rows.push_back({{"type", "tableRow"}, {"content", cells}});
  }
  const auto paragraph = [](const std::string& text) {
    return json{{"type", "paragraph"}, {"content", json::array({{{"type", "text"}, {"text", text}}})}};
  };
  const std::string picture = "asset://localhost/" + uri_component((ws / "dot.png").string());
  const json doc = {{"type", "doc"},
                    {"content", json::array({paragraph("Written in the window"), {{"type", "table"}, {"content", rows}},
                                             {{"type", "image"}, {"attrs", {{"src", picture}}}},
                                             paragraph("Closing line")})}};
  test::write_file(ws / "dot.png", kPngDot);
  test::write_file(ws / "Essay.qvdoc", json({{"kind", "quorvella/doc"}, {"v", 1}, {"doc", doc}}).dump(2));
}

// The Word file as python3-docx reads it: paragraphs with text, table cells, and each picture's type and bytes.
const char* kReadDocx = R"PY(
import docx, json, sys
d = docx.Document(sys.argv[1])
print(json.dumps({
  "paragraphs": [p.text for p in d.paragraphs if p.text],
  "tables": [[[c.text for c in row.cells] for row in t.rows] for t in d.tables],
  "pictures": [
    [part.content_type, part.blob.hex()]
    for part in (d.part.related_parts[s._inline.graphic.graphicData.pic.blipFill.blip.embed] for s in d.inline_shapes)
  ],
}))
)PY";

std::string hex(const std::string& bytes) {
  std::string out;
  char digits[3];
  for (const unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", c);
    out += digits;
  }
  return out;
}

// Runs the editor probe on the window of `session` and answers what it printed.
json editor_probe(const WindowSession& session, const fs::path& pdf, const std::string& close_mode) {
  const auto [out, status] = run_and_read(session.prefix() + "timeout 180 " QUORVELLA_EDITOR_WINDOW_SMOKE " " +
                                          pdf.string() + " " + close_mode + " 2>/dev/null");
  EXPECT_EQ(status, 0) << out;
  const auto at = out.find("QUORVELLA_EDITOR_SMOKE {");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no probe result: " << out;
    return json::object();
  }
  return json::parse(out.substr(at + 23, out.find('\n', at) - at - 23));
}

struct EditorSmoke {
  WindowSession session;
  fs::path ws = session.home / "ws";
  fs::path pdf = session.home / "printed.pdf";
  json exports;
  std::string print;
  json typing;
  int windows = 0;

  // Runs the probe on Essay.qvdoc: the three exports from the Document editor, then the close of `close_mode`
  // ("type": a line typed and the window closed within the save delay; "hang": a close flush that never settles).
  explicit EditorSmoke(const std::string& close_mode) {
    fs::create_directories(ws);
    finish_first_run(session, ws);
    write_essay(ws);
    const json result = editor_probe(session, pdf, close_mode);
    exports = result.value("exports", json());
    print = result.value("print", "");
    typing = result.value("typing", json());
    windows = result.value("windows", 0);
  }

  // The document's text as the editor shows it on the next start, with the same home folder.
  std::string text_on_next_start() { return editor_probe(session, pdf, "read").value("text", ""); }
};

// The Document editor's three exports in the real window, under the page's policy: the Word file carries the
// text, the table and the picture (handed over as its bytes, since the writer may fetch no local file), the web
// page its title and text, and printing goes through an empty window the page fills (here to a PDF file, without
// the dialog), which closes when printing ends. A line typed just before the window closes is written by the
// page's own flush at close, and is there on the next start.
TEST(WindowSmoke, DocumentEditorExportsWordWebPageAndPrintAndWritesAWaitingSaveAtClose) {
  EditorSmoke smoke("type");
  EXPECT_EQ(smoke.exports, json({{"docx", "Exported Essay.docx"}, {"html", "Exported Essay.html"}}));
  EXPECT_EQ(smoke.print, "printed");
  EXPECT_EQ(smoke.windows, 1) << "the print window closes once printing has ended";

  const fs::path script = smoke.session.home / "read_docx.py";
  test::write_file(script, kReadDocx);
  // Debian's interpreter, which has python3-docx.
  const auto [read, read_status] =
      run_and_read("/usr/bin/python3 " + script.string() + " " + (smoke.ws / "Essay.docx").string());
  ASSERT_EQ(read_status, 0) << read;
  const json docx = json::parse(read);
  EXPECT_EQ(docx["paragraphs"], json({"Written in the window", "Closing line"}));
  EXPECT_EQ(docx["tables"], json::array({kCells}));
  EXPECT_EQ(docx["pictures"], json::array({{"image/png", hex(kPngDot)}}));

  const std::string page = test::read_file(smoke.ws / "Essay.html");
  EXPECT_NE(page.find("<title>Essay.qvdoc</title>"), std::string::npos) << page;
  for (const auto& text : {"<p>Written in the window</p>", "<p>A2</p>", "<p>Closing line</p>"})
    EXPECT_NE(page.find(text), std::string::npos) << text;

  const auto [printed, converted] = run_and_read("pdftotext " + smoke.pdf.string() + " - 2>/dev/null");
  EXPECT_EQ(converted, 0);
  for (const auto& text : {"Written in the window", "B3", "Closing line"})
    EXPECT_NE(printed.find(text), std::string::npos) << printed;

  // Typed, and closed at once, while the save still waited for its delay.
  EXPECT_EQ(smoke.typing, json({{"typed", true}}));
  const std::string essay = test::read_file(smoke.ws / "Essay.qvdoc");
  EXPECT_NE(essay.find("Closing line typed before closing"), std::string::npos) << essay;
  EXPECT_NE(smoke.text_on_next_start().find("Closing line typed before closing"), std::string::npos);
  // The exports beside the document; the views write no data file.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(smoke.ws))
    if (entry.path().filename() != ".quorvella") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Essay.docx", "Essay.html", "Essay.qvdoc", "dot.png"}));
  EXPECT_TRUE(!fs::exists(smoke.ws / ".quorvella") || fs::is_empty(smoke.ws / ".quorvella"));
}

// The Document editor in the real window paints every block of its sheet: paragraphs and a list typed with key
// events and a picture, seconds after they came and again after another window covered the window and went.
// It opens at the top, and Ctrl+End puts what is typed at the end of the last paragraph.
TEST(WindowSmoke, DocumentEditorPaintsEveryBlockOfTheSheet) {
  WindowSession session;
  const fs::path ws = session.home / "ws";
  fs::create_directories(ws);
  finish_first_run(session, ws);
  test::write_file(ws / "Sheet.qvdoc",
                   R"({"kind": "quorvella/doc", "v": 1, "doc": {"type": "doc", "content": [{"type": "paragraph"}]}})");
  const std::string picture = (ws / "red.png").string();
  const json r = private_probe_result(session, QUORVELLA_EDITOR_PAINT_PROBE " " + picture, "QUORVELLA_PAINT ", 220);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r["scrollTop"], 0) << "the document opens at the top";
  EXPECT_EQ(r["afterCtrlEnd"].back(), "P:After the list.Z") << r["afterCtrlEnd"].dump();
  EXPECT_EQ(r["covered"], true) << "the other window lay over the whole window";
  for (const char* reading : {"typed", "uncovered"}) {
    std::vector<std::string> tags;
    for (const json& block : r[reading]["blocks"]) {
      tags.push_back(block["tag"]);
      const int painted = block["painted"], pixels = block["pixels"];
      // Text leaves glyphs where the empty sheet was white; the picture fills its box.
      EXPECT_GT(painted, block["tag"] == "IMG" ? pixels / 2 : 40) << reading << " " << block.dump();
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"P", "P", "P", "UL", "P", "IMG"})) << reading;
  }
  const json saved = json::parse(test::read_file(ws / "Sheet.qvdoc"));
  EXPECT_EQ(saved["doc"]["content"][4]["content"][0]["text"], "After the list.Z") << saved.dump();
}

// A close flush that never settles is cut: the window still closes and the program ends.
TEST(WindowSmoke, ClosesWithoutASaveThatHangs) {
  EditorSmoke smoke("hang");
  EXPECT_EQ(smoke.print, "printed");
  EXPECT_EQ(smoke.typing, nullptr);
}

// The page's path of pdf.js's worker in the page's build, or nothing when the page reads no PDFs.
std::string pdf_worker_path() {
  for (const auto& entry : fs::directory_iterator(fs::path(QUORVELLA_DIST_DIR) / "assets")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("pdf.worker") && name.ends_with(".mjs")) return "/assets/" + name;
  }
  return "";
}

// The help's "Copy" clicked with a real pointer event fills the display's clipboard, read back by another
// process.
TEST(WindowSmoke, HelpCopyFillsTheClipboard) {
  WindowSession session;
  test::TempDir files;
  fs::create_directories(files / "workspace");
  finish_first_run(session, files / "workspace", {{"terminalEnabled", true}, {"terminalNoticeSeen", true}});
  const json r = private_probe_result(session, QUORVELLA_COPY_PROBE, "QUORVELLA_COPY ", 120);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r["opened"]["api"], "function") << r.dump();
  EXPECT_EQ(r["copied"], true) << "the button reads \"Copied\" after the click";
  EXPECT_EQ(r["clipboard"], "npm install -g @anthropic-ai/claude-code");
}

// If the worker cannot start, pdf.js silently runs it on the page's own thread, which freezes the window on
// a long PDF: the worker must start in WebKitGTK, as a module worker from the app's origin, under its policy.
TEST(WindowSmoke, PdfWorkerStartsAsAModuleWorker) {
  const std::string worker = pdf_worker_path();
  if (worker.empty()) GTEST_SKIP() << "the page's build holds no PDF reader";
  WindowSession session;
  test::TempDir files;
  fs::create_directories(files / "admitted");
  test::write_file(files / "outside.txt", "x");
  const json r = smoke_results(session, files / "admitted", files / "outside.txt", worker);
  EXPECT_EQ(r["page"]["pdfWorker"], json({{"ready", true}, {"url", "quorvella://localhost" + worker}}));
}

json scores_results(const WindowSession& session, const char* mode) {
  const auto [out, status] =
      run_and_read(session.private_display_prefix() + "timeout 150 " QUORVELLA_WINDOW_SCORES " " + mode + " 2>/dev/null");
  EXPECT_EQ(status, 0) << mode;
  const auto at = out.find("QUORVELLA_SCORES ");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no probe result: " << out;
    return json::object();
  }
  return json::parse(out.substr(at + 17, out.find('\n', at) - at - 17), nullptr, false);
}

// A best score stored just before the window closes is there at the next start, in the app's own data
// folder, not in a folder named after the process.
TEST(WindowSmoke, BestScoreSurvivesAnImmediateClose) {
  WindowSession session;
  const fs::path workspace = session.home / "Documents/Quorvella";
  fs::create_directories(workspace);
  finish_first_run(session, workspace, {{"arcadeGame", "dodge"}});

  const json played = scores_results(session, "play");
  ASSERT_TRUE(played["final"].is_string()) << played.dump();
  const std::string final = played["final"];
  ASSERT_GT(std::stoi(final), 0) << "Dodge scores one point every five steps";
  EXPECT_EQ(played["stored"], std::to_string(std::stoi(final)));

  const json read = scores_results(session, "read");
  EXPECT_EQ(read["best"], final) << read.dump();
  EXPECT_EQ(read["stored"], played["stored"]);

  // WebKit keeps one "LocalStorage" database per origin below the session's data folder.
  const fs::path data = session.home / ".local/share" / build_identity::identifier;
  bool local_storage = false;
  for (const auto& entry : fs::recursive_directory_iterator(data / "storage"))
    local_storage = local_storage || entry.path().filename() == "LocalStorage";
  EXPECT_TRUE(local_storage) << "no local storage in " << data;
  std::vector<std::string> data_folders;
  for (const auto& entry : fs::directory_iterator(session.home / ".local/share"))
    data_folders.push_back(entry.path().filename());
  EXPECT_EQ(data_folders, std::vector<std::string>{build_identity::identifier}) << "nothing in a folder named after the process";
}

// The background art moves while the window is the active one and holds still while another window has the
// focus, while it is minimised and while it is hidden, and the page hears which it is from the window program.
TEST(WindowSmoke, ArtHoldsStillWhileTheWindowIsNotActive) {
  WindowSession session;
  const fs::path workspace = session.home / "Documents/Quorvella";
  fs::create_directories(workspace);
  finish_first_run(session, workspace);
  const json art = private_probe_result(session, QUORVELLA_ART_PROBE, "QUORVELLA_ART ", 230);
  ASSERT_TRUE(art.is_object());
  struct Expected {
    const char* phase;
    bool active;
  };
  for (const auto& [phase, active] :
       {Expected{"active", true}, Expected{"inactive", false}, Expected{"again", true}, Expected{"minimised", false},
        Expected{"restored", true}, Expected{"hidden", false}, Expected{"shown", true}}) {
    EXPECT_EQ(art[phase]["moved"], active) << phase << ": " << art.dump();
    EXPECT_EQ(art[phase]["windowActive"], active) << phase;
    EXPECT_EQ(art[phase]["still"], !active) << phase;
  }
}

// The caret's blink stops a second after the page has loaded and after the last key or click while the focused
// field has no area (the terminal's input: each blink still cost the page a rendering update), and starts again
// at the next key; a field that can be seen keeps its caret blinking, also after the blink was stopped and
// started, and also when the page takes the click only after the check that stopped it. The probe waits for
// each stop and start, so a loaded machine only makes it slower.
TEST(WindowSmoke, UnseenCaretStopsBlinkingAfterTheLastKey) {
  WindowSession session;
  const fs::path workspace = session.home / "Documents/Quorvella";
  fs::create_directories(workspace);
  finish_first_run(session, workspace);
  const json caret = private_probe_result(session, QUORVELLA_CARET_PROBE, "QUORVELLA_CARET ", 120);
  ASSERT_TRUE(caret.is_object());
  // GTK's default blink time; the longest stops the blink.
  struct Expected {
    const char* phase;
    int blink_ms;
    const char* focused;
  };
  for (const auto& [phase, blink_ms, focused] :
       {Expected{"unseenLoaded", INT_MAX, "probe-unseen"}, Expected{"unseenTyped", 1200, "probe-unseen"},
        Expected{"unseenIdle", INT_MAX, "probe-unseen"}, Expected{"unseenTypedAgain", 1200, "probe-unseen"},
        Expected{"unseenIdleAgain", INT_MAX, "probe-unseen"}, Expected{"seenClicked", 1200, "probe-seen"},
        Expected{"seenIdle", 1200, "probe-seen"}}) {
    EXPECT_EQ(caret[phase]["blinkMs"], blink_ms) << phase << ": " << caret.dump();
    EXPECT_EQ(caret[phase]["focused"], focused) << phase;
  }
  for (const char* phase : {"seenClicked", "seenIdle"})
    EXPECT_GE(caret[phase]["changes"], 2) << phase << ": the seen caret blinks on screen";
}

// Another X client taking the focus during play pauses the game, and the score stops; when the focus comes
// back the game waits for the player, and a click resumes it.
TEST(WindowSmoke, ArcadePausesWhileAnotherWindowHasTheFocus) {
  WindowSession session;
  const fs::path workspace = session.home / "Documents/Quorvella";
  fs::create_directories(workspace);
  finish_first_run(session, workspace, {{"arcadeGame", "dodge"}});
  const auto [out, status] = run_and_read(session.private_display_prefix() + "timeout 240 sh " QUORVELLA_AWAY_UNDER_XVFB
                                          " " QUORVELLA_WINDOW_SCORES " 2>/dev/null");
  EXPECT_EQ(status, 0) << out;
  const auto stage = [&out](const std::string& marker) {
    const auto at = out.find(marker + " ");
    if (at == std::string::npos) return json::object();
    const auto from = at + marker.size() + 1;
    return json::parse(out.substr(from, out.find('\n', from) - from), nullptr, false);
  };
  ASSERT_EQ(stage("QUORVELLA_ARCADE_PLAYING")["running"], true) << out;
  const json away = stage("QUORVELLA_ARCADE_AWAY");
  ASSERT_EQ(away["paused"], true) << out;
  EXPECT_EQ(away["hasFocus"], false) << out;
  const json back = stage("QUORVELLA_SCORES");
  const json& waiting = back["waiting"];
  ASSERT_EQ(waiting["back"], true) << out;
  EXPECT_EQ(waiting["away"], away["score"]) << "the score stopped while the other window had the focus";
  EXPECT_EQ(waiting["score"], away["score"]) << "back in the window, the game waits for the player";
  EXPECT_EQ(waiting["overlays"], json::array({"arcade-overlay paused"})) << out;
  EXPECT_EQ(back["resumed"], true) << out;
  EXPECT_EQ(back["overlays"], 0);
  EXPECT_EQ(back["focus"], "arcade-canvas");
}

// The tour, the Study and Terminal panels and the free-AI panel as WebKitGTK draws them.
TEST(WindowSmoke, TourAndPanels) {
  WindowSession session;
  const fs::path workspace = session.home / "Documents/Quorvella";
  fs::create_directories(workspace);
  finish_first_run(session, workspace, {{"tutorialComplete", false}, {"aiChoice", "claude"}, {"terminalNoticeSeen", true}});
  const auto [out, status] = run_and_read(session.prefix() + "timeout 240 " QUORVELLA_PANELS_PROBE " 2>/dev/null");
  EXPECT_EQ(status, 0) << out;
  const auto at = out.find("QUORVELLA_PANELS ");
  ASSERT_NE(at, std::string::npos) << out;
  const json r = json::parse(out.substr(at + 17, out.find('\n', at) - at - 17), nullptr, false);
  ASSERT_TRUE(r.is_object() && !r.contains("failed")) << out;
  EXPECT_EQ(r["dimming"], json({{"fill", "rgba(20, 18, 16, 0.72)"}, {"opacity", "1"}})) << "the colour at its own strength";
  EXPECT_EQ(r["twoOn"], "3 of 10") << "two → pressed 50 ms apart land two steps on";
  EXPECT_EQ(r["tourEnded"], true);
  EXPECT_EQ(r["studyInset"], r["terminalInset"]) << "the Study header stands in as far as the Terminal's";
  EXPECT_GE(r["studyInset"]["left"].get<double>(), 18.0) << r.dump();
  EXPECT_EQ(r["switched"], "Free AI");
  EXPECT_EQ(r["terminalOff"], true);
  const json& listed = r["listed"];
  EXPECT_NE(std::find(listed.begin(), listed.end(), "Terminal"), listed.end()) << "the free-AI panel stays reachable";
  EXPECT_EQ(r["freeAiShown"], "Free AI");
  EXPECT_EQ(r["bubble"], json({"10px 14px", "0px"})) << "a chat answer is padded once";
}

// The shipped program: a second launch hands over to the running one and ends with status 0 before it
// opens any window (it has no display to open one on).
TEST(WindowSmoke, SecondLaunchHandsOverAndEnds) {
  WindowSession session;
  const fs::path socket = session.runtime / (std::string(build_identity::identifier) + "-sic");
  const std::string first = "exec " + session.prefix() + QUORVELLA_PROGRAM " 2>/dev/null";
  pid_t running = fork();
  if (running == 0) {
    setpgid(0, 0);
    execl("/bin/sh", "sh", "-c", first.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(running, running);
  // The running instance and its display go, however the test ends.
  struct EndGroup {
    pid_t group;
    ~EndGroup() {
      kill(-group, SIGTERM);
      waitpid(group, nullptr, 0);
    }
  } end_group{running};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(socket) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(socket)) << "the running instance never listened";
  EXPECT_EQ(fs::status(session.runtime).permissions() & fs::perms::all, fs::perms::owner_all);

  const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + session.home.path().string() +
                          " XDG_RUNTIME_DIR=" + session.runtime.string() + " ";
  const auto [out, status] = run_and_read("cd / && " + env + "timeout 20 " QUORVELLA_PROGRAM " /etc/hostname 2>&1");
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(waitpid(running, nullptr, WNOHANG), 0) << "the running instance must keep running";
}
}  // namespace
}  // namespace qv
