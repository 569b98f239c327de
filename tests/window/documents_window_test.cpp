// The Documents tab, the viewer and their styles in the real window (WebKitGTK under Xvfb): large ordinary
// files open while the window still answers, the styles the views rest on are the ones WebKit takes, and
// what the window shows of hostile input: a sheet cut to what it holds, an endless equation, one page's
// fault beside a working app, and shells that end with their page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/json.hpp"
#include "support/temp_dir.hpp"
#include "window_session.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

// What every page script begins with: waiting for an element, clicking it and opening a tab.
const char* const kPageHelpers = R"JS(
const wait = async (find, ms) => {
  for (const end = Date.now() + ms; Date.now() < end; await new Promise((r) => setTimeout(r, 50))) {
    const found = find();
    if (found) return found;
  }
  return null;
};
const click = (element) => element.dispatchEvent(new MouseEvent('click', { bubbles: true }));
const docs = () => document.querySelector('[data-page="documents"]');
const tileNamed = (name) => [...docs().querySelectorAll('.doc-tile')].find((t) => t.querySelector('.doc-tile-name')?.textContent === name);
const openTab = async (id) => click(await wait(() => document.querySelector(`[data-tour="tab-${id}"]`), 60000));
// What the script has done so far, for the probe to print on a time-out.
window.probeSteps = [];
const started = Date.now();
const step = (what) => window.probeSteps.push(`${what} at ${Date.now() - started} ms`);
// The generous wait for a view to open; a frozen page answers nothing in it.
const OPEN_MS = 30000;
)JS";

// Runs `script` on the loaded start page; given `after_reload`, reloads the page and runs that too, with the
// first script's answer as `first`.
json probe(const WindowSession& session, const fs::path& script_file, const std::string& script,
           const std::string& after_reload = "") {
  test::write_file(script_file, std::string(kPageHelpers) + script);
  std::string scripts = script_file.string();
  if (!after_reload.empty()) {
    const fs::path second = script_file.string() + ".reloaded.js";
    test::write_file(second, std::string(kPageHelpers) + after_reload);
    scripts += " " + second.string();
  }
  const auto [out, status] =
      run_and_read(session.prefix() + "timeout 330 " QUORVELLA_DOCUMENTS_PROBE " " + scripts + " 2>/dev/null");
  EXPECT_EQ(status, 0);
  const auto at = out.find("QUORVELLA_DOCUMENTS_PROBE ");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no probe result: " << out;
    return json::object();
  }
  const std::size_t from = at + 26;
  return json::parse(out.substr(from, out.find('\n', at) - from), nullptr, false);
}

// A log of about 600 KB and release notes of about 900 KB in the shape a package's changelog has: headings,
// lists of commits with code in link labels, links to pull requests, emphasis.
void write_large_files(const fs::path& workspace) {
  std::string log;
  for (int i = 0; log.size() < 600 * 1024; ++i)
    log += "2024-03-0" + std::to_string(i % 9 + 1) + " 10:1" + std::to_string(i % 10) + ":22 status installed libfoo" +
           std::to_string(i) + ":amd64 1.2." + std::to_string(i % 7) + "-1 <none> & more\n";
  log += "last line of the log\n";
  test::write_file(workspace / "dpkg.log", log);
  std::string notes = "# Release notes\n\n<!-- lint disable -->\n\n";
  for (int release = 0; notes.size() < 900 * 1024; ++release) {
    notes += "## 2024-01-" + std::to_string(release % 28 + 1) + ", Version 20." + std::to_string(release) +
             " (LTS), @someone\n\n### Notable changes\n\nThe *quick* brown fox, see [the docs](https://example.org/docs).\n\n"
             "### Commits\n\n";
    for (int commit = 0; commit < 40; ++commit) {
      const std::string hash = std::to_string(1000000000 + release * 40 + commit);
      notes += "* \\[[`" + hash + "`](https://example.org/commit/" + hash + ")] - **doc**: fix `the` thing (A Person) [#" +
               hash.substr(4) + "](https://example.org/pull/" + hash.substr(4) + ")\n";
    }
    notes += "\n";
  }
  notes += "The last paragraph.\n";
  test::write_file(workspace / "releases.md", notes);
}

TEST(DocumentsWindow, LargeLogAndMarkdownOpenWhileTheWindowAnswersClicks) {
  WindowSession session;
  const fs::path workspace = session.home / "Courses";
  fs::create_directories(workspace);
  write_large_files(workspace);
  finish_first_run(session, workspace);
  const json r = probe(session, session.home / "probe.js", R"JS(
await openTab('documents');
const out = {};
const opened = async (name, find) => {
  click(await wait(() => tileNamed(name), 60000));
  step(`${name} clicked`);
  const clicked = Date.now();
  const shown = await wait(find, OPEN_MS);
  step(`${name} shown`);
  out[name] = { shown: Boolean(shown), ms: Date.now() - clicked };
};
await opened('dpkg.log', () => docs().querySelector('.code-view')?.textContent.includes('last line of the log'));
out.gutterLines = docs().querySelector('.code-gutter')?.textContent.split('\n').length;
click(docs().querySelector('.viewer-back'));
await opened('releases.md', () => docs().querySelector('.md-view')?.textContent.includes('The last paragraph.'));
out.links = docs().querySelectorAll('.md-view a[href^="https://example.org/pull/"]').length;
out.codeInLinks = docs().querySelectorAll('.md-view a > code').length;
// The window still answers: the switch to the raw text and back to the grid.
click([...docs().querySelectorAll('.seg button')].find((b) => b.textContent === 'Raw'));
out.raw = Boolean(await wait(() => docs().querySelector('pre.code-view')?.textContent.includes('The last paragraph.'), OPEN_MS));
click(docs().querySelector('.viewer-back'));
out.backToGrid = Boolean(await wait(() => tileNamed('dpkg.log'), OPEN_MS));
return JSON.stringify(out);
)JS");
  const json& page = r["page"];
  EXPECT_EQ(page["dpkg.log"]["shown"], true) << r.dump();
  EXPECT_EQ(page["releases.md"]["shown"], true) << r.dump();
  EXPECT_GT(page["gutterLines"].get<int>(), 5000);
  EXPECT_GT(page["links"].get<int>(), 100);
  EXPECT_GT(page["codeInLinks"].get<int>(), 100);
  EXPECT_EQ(page["raw"], true);
  EXPECT_EQ(page["backToGrid"], true);
  EXPECT_LT(r["webPeakKiB"].get<long>(), 1024L * 1024) << "the web process stays under 1 GB";
  RecordProperty("openMs", page["dpkg.log"]["ms"].dump() + " / " + page["releases.md"]["ms"].dump());
}

// A done to-do is struck through, and the Documents grid keeps its own padding after a Document was open
// (the editor's sheet names its scroll area differently).
TEST(DocumentsWindow, DoneToDosAreStruckAndTheGridKeepsItsPaddingAfterAnEditor) {
  WindowSession session;
  const fs::path workspace = session.home / "Courses";
  fs::create_directories(workspace / ".quorvella");
  test::write_file(workspace / ".quorvella" / "todos.json",
                   R"([{"id": "a", "text": "Finished", "done": true}, {"id": "b", "text": "Open", "done": false}])");
  test::write_file(workspace / "notes.txt", "n");
  finish_first_run(session, workspace);
  const json r = probe(session, session.home / "probe.js", R"JS(
const out = {};
await openTab('todo');
const done = await wait(() => document.querySelector('.todo-row.done .todo-text'), OPEN_MS);
const open = await wait(() => [...document.querySelectorAll('.todo-row:not(.done) .todo-text')][0], OPEN_MS);
out.done = done && getComputedStyle(done).textDecorationLine;
out.open = open && getComputedStyle(open).textDecorationLine;
await openTab('documents');
const padding = () => {
  const scroll = docs().querySelector('.doc-grid-scroll');
  return scroll && getComputedStyle(scroll).padding;
};
await wait(() => tileNamed('notes.txt'), OPEN_MS);
out.before = padding();
click([...docs().querySelectorAll('button')].find((b) => b.textContent.trim() === 'New'));
click(await wait(() => [...docs().querySelectorAll('[role="menuitem"]')].find((b) => b.textContent.trim() === 'Document'), OPEN_MS));
out.editor = Boolean(await wait(() => docs().querySelector('.doc-page'), OPEN_MS));
click(docs().querySelector('.viewer-back') || document.querySelector('[aria-label="Back to grid"]'));
await wait(() => tileNamed('notes.txt'), OPEN_MS);
out.after = padding();
return JSON.stringify(out);
)JS");
  const json& page = r["page"];
  EXPECT_EQ(page["done"], "line-through") << r.dump();
  EXPECT_EQ(page["open"], "none");
  EXPECT_EQ(page["editor"], true);
  EXPECT_EQ(page["before"], "18px 24px 30px");
  EXPECT_EQ(page["after"], page["before"]);
}

// A folder of 1500 files: the chunks of tiles out of view are skipped by the browser, and every tile is painted
// once it comes into view, by scrolling, after the window was made smaller, and after another window covered it.
TEST(DocumentsWindow, SkippedFileTilesArePaintedWhenTheyComeIntoView) {
  WindowSession session;
  const fs::path workspace = session.home / "Courses";
  fs::create_directories(workspace / "Many");
  constexpr int kFiles = 1500;
  for (int i = 0; i < kFiles; ++i) test::write_file(workspace / "Many" / ("n" + std::to_string(i) + ".txt"), "x");
  finish_first_run(session, workspace);
  const json r = private_probe_result(session, QUORVELLA_DOCUMENTS_PAINT_PROBE " Many " + std::to_string(kFiles),
                                      "QUORVELLA_DOCUMENTS_PAINT ", 220);
  ASSERT_TRUE(r.is_object());
  EXPECT_GT(r["skippedAtTop"], 0) << "the browser skips the tiles out of view";
  EXPECT_EQ(r["covered"], true) << "the other window lay over the whole window";
  for (const char* reading : {"top", "middle", "end", "resized", "uncovered"}) {
    EXPECT_GT(r[reading]["inView"], 5) << reading << " " << r[reading].dump();
    EXPECT_EQ(r[reading]["unpainted"], 0) << reading << " " << r[reading].dump();
  }
}

// Every declaration of the page's own style sheets, with the custom properties of the page's root put in,
// is one WebKit takes: a declaration it drops (as it drops the "text-decoration" shorthand with a
// thickness) leaves the look to the defaults without a word. A declaration beside its "-webkit-" twin counts
// as taken; one that uses a property set only on some element is not judged.
TEST(DocumentsWindow, WebKitTakesEveryDeclarationOfTheStyleSheets) {
  WindowSession session;
  const fs::path workspace = session.home / "Courses";
  fs::create_directories(workspace);
  finish_first_run(session, workspace);
  json sheets = json::array();
  for (const auto& entry : fs::directory_iterator(QUORVELLA_STYLES_DIR))
    if (entry.path().extension() == ".css") sheets.push_back(test::read_file(entry.path()));
  ASSERT_FALSE(sheets.empty());
  const json r = probe(session, session.home / "probe.js", "const sheets = " + sheets.dump() + ";" + R"JS(
await openTab('documents');
const root = getComputedStyle(document.documentElement);
const all = sheets.join('\n');
const dropped = new Set();
let checked = 0;
for (const sheet of sheets) {
  // A font face's descriptors (weight ranges, unicode-range, font-display) are no style properties.
  const text = sheet.replace(/\/\*[\s\S]*?\*\//g, '').replace(/@font-face\s*\{[^}]*\}/g, '');
  for (const [, property, written] of text.matchAll(/(?<=[{;\s])([a-z][a-z-]*)\s*:\s*([^;{}]+?)\s*(?=[;}])/g)) {
    const value = written.replace(/\s*!important$/, '');
    if (value.includes('url(')) continue;
    let unjudged = false;
    const filled = value.replace(/var\((--[\w-]+)(?:,\s*([^()]*))?\)/g, (_, name, fallback) => {
      const set = root.getPropertyValue(name).trim() || fallback;
      unjudged ||= !set;
      return set || '0';
    });
    if (unjudged) continue;
    checked += 1;
    if (CSS.supports(property, filled)) continue;
    if (all.includes(`-webkit-${property}: ${written};`) && CSS.supports(`-webkit-${property}`, filled)) continue;
    dropped.add(`${property}: ${written}`);
  }
}
return JSON.stringify({ checked, dropped: [...dropped] });
)JS");
  const json& page = r["page"];
  EXPECT_GT(page["checked"].get<int>(), 500) << r.dump();
  EXPECT_EQ(page["dropped"], json::array()) << r.dump();
}
// A workbook of 2,500 rows in column A whose sheet claims the range A1:CV100000, written as a spreadsheet
// program writes one.
void write_claiming_workbook(const fs::path& file) {
  const auto [out, status] = run_and_read("python3 - " + file.string() + R"PY( <<'WORKBOOK'
import sys, zipfile
main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
rels = 'http://schemas.openxmlformats.org/package/2006/relationships'
kind = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
types = 'application/vnd.openxmlformats-officedocument.spreadsheetml.'
rows = ''.join(f'<row r="{r}"><c r="A{r}"><v>{r}</v></c></row>' for r in range(1, 2501))
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as book:
    book.writestr('[Content_Types].xml', '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        f'<Override PartName="/xl/workbook.xml" ContentType="{types}sheet.main+xml"/>'
        f'<Override PartName="/xl/worksheets/sheet1.xml" ContentType="{types}worksheet+xml"/></Types>')
    book.writestr('_rels/.rels', f'<Relationships xmlns="{rels}"><Relationship Id="rId1" '
        f'Type="{kind}officeDocument" Target="xl/workbook.xml"/></Relationships>')
    book.writestr('xl/workbook.xml', f'<workbook xmlns="{main}" xmlns:r="{kind[:-1]}"><sheets>'
        '<sheet name="Claims" sheetId="1" r:id="rId1"/></sheets></workbook>')
    book.writestr('xl/_rels/workbook.xml.rels', f'<Relationships xmlns="{rels}"><Relationship Id="rId1" '
        f'Type="{kind}worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
    book.writestr('xl/worksheets/sheet1.xml', f'<worksheet xmlns="{main}"><dimension ref="A1:CV100000"/>'
        f'<sheetData>{rows}</sheetData></worksheet>')
WORKBOOK
)PY");
  ASSERT_EQ(status, 0) << out;
}

TEST(DocumentsWindow, ASheetClaimingAHugeRangeShowsTheCellsItHoldsAndSaysTheRestIsNotShown) {
  WindowSession session;
  const fs::path workspace = session.home / "Courses";
  fs::create_directories(workspace);
  write_claiming_workbook(workspace / "claims.xlsx");
  finish_first_run(session, workspace);
  const json r = probe(session, session.home / "probe.js", R"JS(
await openTab('documents');
const out = {};
click(await wait(() => tileNamed('claims.xlsx'), 60000));
step('claims.xlsx clicked');
const note = await wait(() => docs().querySelector('.viewer-note'), OPEN_MS);
step('note shown');
out.note = note?.textContent ?? null;
out.noteHeight = note?.getBoundingClientRect().height ?? 0;
const rows = [...docs().querySelectorAll('.sheet-view tr')];
out.rows = rows.length;
out.last = rows.at(-1)?.textContent ?? null;
out.columns = Math.max(0, ...rows.map((row) => row.children.length));
click(docs().querySelector('.viewer-back'));
out.backToGrid = Boolean(await wait(() => tileNamed('claims.xlsx'), OPEN_MS));
return JSON.stringify(out);
)JS");
  const json& page = r["page"];
  EXPECT_EQ(page["note"], "Only the first 2,000 rows and 100 columns are shown; the rest of this sheet is not.")
      << r.dump();
  EXPECT_GT(page["noteHeight"].get<double>(), 0) << "the note is drawn";
  EXPECT_EQ(page["rows"], 2000);
  EXPECT_EQ(page["last"], "2000");
  EXPECT_EQ(page["columns"], 1) << "the claimed columns are not drawn";
  EXPECT_EQ(page["backToGrid"], true);
  EXPECT_LT(r["webPeakKiB"].get<long>(), 1024L * 1024) << "the web process stays under 1 GB";
}

// A fault while the Calendar draws (here WebKit's date formatting failing for month names) shows the
// Calendar's fault panel; the other tabs go on working, and Try again draws the Calendar once it can.
TEST(DocumentsWindow, OnePagesFaultShowsItsPanelWhileTheRestOfTheAppWorks) {
  WindowSession session;
  const fs::path workspace = session.home / "Courses";
  fs::create_directories(workspace);
  test::write_file(workspace / "notes.txt", "n");
  finish_first_run(session, workspace);
  const json r = probe(session, session.home / "probe.js", R"JS(
const out = {};
const calendar = () => document.querySelector('[data-page="calendar"]');
await openTab('calendar');
const next = await wait(() => calendar().querySelector('[aria-label="Next month"]'), OPEN_MS);
const format = Date.prototype.toLocaleDateString;
Date.prototype.toLocaleDateString = function (locale, options) {
  if (options?.month === 'long') throw new Error('month names are unavailable');
  return format.call(this, locale, options);
};
click(next);
const panel = await wait(() => calendar().querySelector('.fault-panel'), OPEN_MS);
step('fault panel');
out.panel = panel?.querySelector('p')?.textContent ?? null;
out.panelHeight = panel?.getBoundingClientRect().height ?? 0;
await openTab('documents');
out.documents = Boolean(await wait(() => tileNamed('notes.txt'), OPEN_MS));
Date.prototype.toLocaleDateString = format;
await openTab('calendar');
click([...calendar().querySelectorAll('.fault-panel button')].find((b) => b.textContent === 'Try again'));
out.drawnAgain = Boolean(
  await wait(() => !calendar().querySelector('.fault-panel') && calendar().querySelector('[aria-label="Next month"]'), OPEN_MS),
);
return JSON.stringify(out);
)JS");
  const json& page = r["page"];
  EXPECT_EQ(page["panel"], "Calendar failed: month names are unavailable") << r.dump();
  EXPECT_GT(page["panelHeight"].get<double>(), 0) << "the panel is drawn";
  EXPECT_EQ(page["documents"], true) << "another tab still works";
  EXPECT_EQ(page["drawnAgain"], true);
}

// In the Graph editor, an equation whose one evaluation does not return (the 262,144 subsets of an
// 18-element list, sorted) is ended on its thread and says so; the other equation is drawn.
TEST(DocumentsWindow, AnEndlessEquationSaysItIsNotDrawnWhileTheOtherIsDrawn) {
  WindowSession session;
  const fs::path workspace = session.home / "Courses";
  fs::create_directories(workspace);
  std::string list;
  for (int i = 0; i < 18; ++i) list += std::string(i ? ", " : "") + "size(size(x))";
  const json graph = {{"mode", "math"},
                      {"math", {{"exprs", {{{"text", "setPowerset(concat(" + list + "))"}, {"color", "#ff0000"}},
                                           {{"text", "sin(x)"}, {"color", "#0000ff"}}}}}}};
  test::write_file(workspace / "Endless.qvgraph", graph.dump());
  finish_first_run(session, workspace);
  const json r = probe(session, session.home / "probe.js", R"JS(
await openTab('documents');
const out = {};
click(await wait(() => tileNamed('Endless.qvgraph'), 60000));
step('Endless.qvgraph clicked');
const note = await wait(() => docs().querySelector('.expr-note'), 60000);
step('note shown');
out.notes = [...docs().querySelectorAll('.expr-note')].map((n) => n.textContent);
out.noteHeight = note?.getBoundingClientRect().height ?? 0;
// The blue curve's pixels, once the other equation is sampled on a thread started afresh.
const blue = () => {
  const canvas = docs().querySelector('.graph-canvas canvas');
  const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let count = 0;
  for (let i = 0; i < pixels.length; i += 4) if (pixels[i + 2] > 200 && pixels[i] < 60 && pixels[i + 3] > 0) count += 1;
  return count > 1000 && count;
};
out.blue = (await wait(blue, OPEN_MS)) || 0;
click(docs().querySelector('.viewer-back') || document.querySelector('[aria-label="Back to grid"]'));
out.backToGrid = Boolean(await wait(() => tileNamed('Endless.qvgraph'), OPEN_MS));
return JSON.stringify(out);
)JS");
  const json& page = r["page"];
  EXPECT_EQ(page["notes"], json::array({"Not drawn: this equation takes too long to evaluate."})) << r.dump();
  EXPECT_GT(page["noteHeight"].get<double>(), 0) << "the note is drawn";
  EXPECT_GT(page["blue"].get<int>(), 1000) << "sin(x) is drawn: " << r.dump();
  EXPECT_EQ(page["backToGrid"], true);
}

// What the shell probes begin with: the shown shell's screen, text typed as the widget takes it, and the
// Terminal tab opened at its first prompt.
const char* const kShellHelpers = R"JS(
const screen = () =>
  [...document.querySelectorAll('.terminal-frame:not([hidden]) .xterm-rows > div')]
    .map((row) => row.textContent.replace(/\u00a0/g, ' '))
    .join('\n');
const type = (text) => {
  const input = document.querySelector('.terminal-frame:not([hidden]) .xterm-helper-textarea');
  input.focus();
  input.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: text }));
};
await openTab('terminal');
const prompt = Boolean(await wait(() => /qv\$/.test(screen()), OPEN_MS));
)JS";

// A reload replaces the page: the shells it had end (a zombie counts as ended) and the new page's Terminal
// tab starts a shell of its own.
TEST(DocumentsWindow, AReloadEndsThePagesShells) {
  WindowSession session;
  const fs::path workspace = session.home / "Courses";
  fs::create_directories(workspace);
  finish_first_run(session, workspace, {{"terminalEnabled", true}, {"terminalNoticeSeen", true}});
  test::write_file(session.home / ".bash_profile", "PS1='qv$ '\nunset PROMPT_COMMAND HISTFILE\n");
  const json r = probe(session, session.home / "probe.js", std::string(kShellHelpers) + R"JS(
type('echo "shell-pid-$$"\r');
const pid = await wait(() => screen().match(/shell-pid-(\d+)/)?.[1], OPEN_MS);
return JSON.stringify({ prompt, pid });
)JS",
                       std::string(kShellHelpers) + R"JS(
const { pid } = JSON.parse(first);
// Waits up to ten seconds for the old shell to end, then tells its state (empty once it is gone).
type(`for i in $(seq 100); do case "$(ps -o stat= -p ${pid})" in ""|Z*) break;; esac; sleep 0.1; done; ` +
  `echo "old-shell-[$(ps -o stat= -p ${pid} | tr -d ' ')]"\r`);
const told = await wait(() => screen().match(/old-shell-\[([A-Za-z+<]*)\]/), OPEN_MS);
return JSON.stringify({ prompt, state: told ? told[1] : null });
)JS");
  EXPECT_EQ(r["page"]["prompt"], true) << r.dump();
  EXPECT_TRUE(r["page"]["pid"].is_string()) << r.dump();
  EXPECT_EQ(r["reloaded"]["prompt"], true) << "the new page starts a shell: " << r.dump();
  ASSERT_TRUE(r["reloaded"]["state"].is_string()) << r.dump();
  const std::string state = r["reloaded"]["state"];
  EXPECT_TRUE(state.empty() || state[0] == 'Z') << "the old shell still runs: " << state;
}
}  // namespace
}  // namespace qv
