// quorvella-editor-paint-probe: the real window program with a probe of what the Document editor paints. It
// opens Sheet.qvdoc (one empty paragraph) from the Documents tab and reads the window's pixels under the empty
// sheet. Then it types paragraphs and a bullet list with real key events (xdotool), each step waited for in the
// editor; presses Ctrl+End from the start and types "Z"; and inserts a red picture it writes as PICTURE_FILE
// (a PNG in the workspace). It reads the pixels under each top-level block of the sheet a few seconds later, and
// again after another window covered the main one and went. Prints "QUORVELLA_PAINT {...}": the sheet's
// scroll offset after opening, the blocks after Ctrl+End, whether the other window covered the main one, and
// for each reading every block's tag, its pixel count and how many of them differ from the empty sheet.
// Usage: quorvella-editor-paint-probe PICTURE_FILE
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "base/json.hpp"
#include "paint_probe.hpp"

namespace {
using qv::json;
using qv::probe::Box;

// `sheet()` is the editor's text; `blocks()` its top-level blocks, each as TAG:text (a list's items joined by |).
const char* kSheet = R"JS(
const sheet = () => editor().querySelector('.ProseMirror');
const blocks = () => [...sheet().children].map((e) =>
  e.tagName + ':' + (e.tagName === 'UL' ? [...e.children].map((li) => li.textContent).join('|') : e.textContent));
)JS";

// The caret hidden (its blink is no paint of a block), the cursor in the sheet; answers the scroll offset.
const char* kFocus = R"JS(
const style = document.createElement('style');
style.textContent = '.ProseMirror { caret-color: transparent; }';
document.head.append(style);
sheet().editor.commands.focus('end');
await new Promise((resolve) => setTimeout(resolve, 1000));
return String(editor().querySelector('.doc-scroll').scrollTop);
)JS";

// Waits until the sheet's blocks are `expected` (JSON); fails with the blocks it has.
const char* kUntilBlocks = R"JS(
try {
  await until('blocks', 60000, () => JSON.stringify(blocks()) === expected);
} catch {
  throw new Error('the sheet holds ' + JSON.stringify(blocks()) + ', not ' + expected);
}
return 'typed';
)JS";

const char* kToStart = R"JS(
sheet().editor.commands.focus('start');
await new Promise((resolve) => setTimeout(resolve, 300));
return 'start';
)JS";

// Waits for the typed "Z" wherever it went; answers the blocks.
const char* kUntilZ = R"JS(
await until('Z', 60000, () => sheet().textContent.includes('Z'));
return JSON.stringify(blocks());
)JS";

const char* kInsertPicture = R"JS(
sheet().editor.chain().focus('end').setImage({ src: picture }).run();
const img = await until('picture', 20000, () => sheet().querySelector('img'));
await until('picture loaded', 60000, () => img.complete && img.naturalWidth > 0);
return 'inserted';
)JS";

// The scroll area's box and each top-level block's, in the view's coordinates.
const char* kBoxes = R"JS(
const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; };
return JSON.stringify({
  area: box(editor().querySelector('.doc-scroll')),
  blocks: [...sheet().children].map((e) => ({ tag: e.tagName, ...box(e) })),
});
)JS";

// The typing, one xdotool run per step, and the sheet's blocks once the step has arrived.
struct Step {
  const char* keys;
  const char* blocks;
};
const Step kTyping[] = {
    {"type --delay 30 'First paragraph typed in the window.'", R"(["P:First paragraph typed in the window."])"},
    {"key Return", R"(["P:First paragraph typed in the window.","P:"])"},
    {"type --delay 30 'A second paragraph, longer than the first one, with more words in it.'",
     R"(["P:First paragraph typed in the window.","P:A second paragraph, longer than the first one, with more words in it."])"},
    {"key Return", nullptr},
    {"type --delay 30 'Third.'", R"(["P:First paragraph typed in the window.","P:A second paragraph, longer than the first one, with more words in it.","P:Third."])"},
    {"key Return", nullptr},
    {"type --delay 30 -- '- Item one'", R"(["P:First paragraph typed in the window.","P:A second paragraph, longer than the first one, with more words in it.","P:Third.","UL:Item one"])"},
    {"key Return", nullptr},
    {"type --delay 30 'Item two'", R"(["P:First paragraph typed in the window.","P:A second paragraph, longer than the first one, with more words in it.","P:Third.","UL:Item one|Item two"])"},
    {"key Return Return", nullptr},
    {"type --delay 30 'After the list.'", R"(["P:First paragraph typed in the window.","P:A second paragraph, longer than the first one, with more words in it.","P:Third.","UL:Item one|Item two","P:After the list."])"},
};

qv::probe::PaintProbe probe("QUORVELLA_PAINT");
std::string picture;
json report = json::object();
Box empty_area;
qv::probe::Pixels empty_sheet;

void script(const char* body, const json& arguments, qv::probe::PaintProbe::Answer done) {
  probe.run_script((std::string(kSheet) + body).c_str(), arguments, std::move(done));
}

// Every block in view with its count of pixels and of those that differ from the empty sheet.
void read_blocks(std::function<void(json)> then) {
  script(kBoxes, json::object(), [then](const std::string& text) {
    const json found = json::parse(text);
    const Box area = Box::from(found["area"]);
    json blocks = json::array();
    for (const json& block : found["blocks"]) {
      const Box inside = Box::from(block).within(area, 1);
      json entry = {{"tag", block["tag"]}, {"pixels", 0}, {"painted", 0}};
      const auto now = inside.empty() ? qv::probe::Pixels{} : probe.read(inside);
      const int dx = static_cast<int>(std::lround(inside.x - empty_area.x));
      const int dy = static_cast<int>(std::lround(inside.y - empty_area.y));
      int painted = 0;
      for (int y = 0; y < now.height; ++y)
        for (int x = 0; x < now.width; ++x) {
          const bool known = dx + x < empty_sheet.width && dy + y < empty_sheet.height && dx + x >= 0 && dy + y >= 0;
          painted += !known || now.at(x, y) != empty_sheet.at(dx + x, dy + y);
        }
      entry["pixels"] = now.rgb.size();
      entry["painted"] = painted;
      blocks.push_back(entry);
    }
    then(blocks);
  });
}

// Text leaves glyphs in its box; the picture fills its own.
bool all_painted(const json& blocks) {
  for (const json& block : blocks) {
    const int painted = block["painted"], pixels = block["pixels"];
    if (pixels == 0 || painted <= (block["tag"] == "IMG" ? pixels / 2 : 40)) return false;
  }
  return !blocks.empty();
}

void reading(const char* name, qv::probe::PaintProbe::Then then) {
  qv::probe::PaintProbe::read_until(read_blocks, all_painted, 30, [name, then](json blocks, int waited) {
    report[name] = {{"blocks", blocks}, {"readingsBefore", waited}};
    then();
  });
}

void type_step(std::size_t at, qv::probe::PaintProbe::Then then) {
  if (at == std::size(kTyping)) return then();
  probe.xdotool(kTyping[at].keys, [at, then] {
    if (!kTyping[at].blocks) return type_step(at + 1, then);
    script(kUntilBlocks, {{"expected", kTyping[at].blocks}}, [at, then](const std::string&) { type_step(at + 1, then); });
  });
}

void finish() {
  probe.report(report);
  gtk_window_close(probe.window);
}

void after_typing() {
  probe.stage = "Ctrl+End";
  script(kToStart, json::object(), [](const std::string&) {
    probe.xdotool("key ctrl+End", [] {
      probe.xdotool("type Z", [] {
        script(kUntilZ, json::object(), [](const std::string& blocks) {
          report["afterCtrlEnd"] = json::parse(blocks);
          probe.stage = "inserting the picture";
          script(kInsertPicture, {{"picture", picture}}, [](const std::string&) {
            probe.stage = "reading the typed sheet";
            probe.after_ms(3000, [] {
              reading("typed", [] {
                probe.stage = "covering the window";
                probe.cover(1500, [](bool covered) {
                  report["covered"] = covered;
                  probe.stage = "reading the uncovered sheet";
                  probe.after_ms(1000, [] { reading("uncovered", finish); });
                });
              });
            });
          });
        });
      });
    });
  });
}

void run_steps() {
  probe.stage = "opening the editor";
  script(qv::probe::kOpenEditor, {{"name", "Sheet.qvdoc"}}, [](const std::string&) {
    probe.take_keyboard([] {
      script(kFocus, json::object(), [](const std::string& top) {
        report["scrollTop"] = std::stod(top);
        script(kBoxes, json::object(), [](const std::string& text) {
          empty_area = Box::from(json::parse(text)["area"]);
          empty_sheet = probe.read(empty_area);
          probe.stage = "typing";
          type_step(0, after_typing);
        });
      });
    });
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PICTURE_FILE\n", argv[0]);
    return 2;
  }
  // 160 × 100 red pixels, and the address the page shows the file under.
  std::string red(160 * 100 * 3, '\0');
  for (std::size_t i = 0; i < red.size(); i += 3) red[i] = '\xd0';
  GBytes* bytes = g_bytes_new(red.data(), red.size());
  GdkTexture* texture = gdk_memory_texture_new(160, 100, GDK_MEMORY_R8G8B8, bytes, 160 * 3);
  if (!gdk_texture_save_to_png(texture, argv[1])) probe.fail("picture file");
  g_object_unref(texture);
  g_bytes_unref(bytes);
  gchar* escaped = g_uri_escape_string(argv[1], nullptr, FALSE);
  picture = std::string("asset://localhost/") + escaped;
  g_free(escaped);
  probe.run(argv, 200, run_steps);
}
