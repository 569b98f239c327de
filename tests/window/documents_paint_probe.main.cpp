// quorvella-documents-paint-probe: the real window program with a probe of what the Documents grid paints of
// a large folder, whose chunks of tiles out of view the page lets the browser skip. It opens the folder FOLDER
// (holding COUNT files) from the Documents tab and reads the window's pixels under every file tile wholly in
// view: at the top, scrolled to the middle and to the end, after the window was made smaller, and after another
// window covered it and went. Prints "QUORVELLA_DOCUMENTS_PAINT {...}": how many tiles the browser skipped at
// the top, whether the other window covered the main one, and for each reading the tiles in view, how many of
// them are not painted and the first few of those.
// Usage: quorvella-documents-paint-probe FOLDER COUNT
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/json.hpp"
#include "paint_probe.hpp"

namespace {
using qv::json;
using qv::probe::Box;

const char* kGrid = R"JS(
const docs = () => document.querySelector('[data-page="documents"]');
const grid = () => docs().querySelector('.doc-grid-scroll');
const tiles = () => [...docs().querySelectorAll('.doc-tile-small')];
)JS";

// Opens the folder; answers how many tiles the browser skips (their chunk out of view).
const char* kOpenFolder = R"JS(
(await until('Documents tab', 60000, () => document.querySelector('[data-tour="tab-documents"]'))).click();
(await until('folder', 60000, () =>
  [...docs().querySelectorAll('.doc-tile')].find((t) => t.querySelector('.doc-tile-name')?.textContent === folder))).click();
await until('tiles', 60000, () => tiles().length === Number(count));
return String(tiles().filter((t) => !t.checkVisibility({ contentVisibilityAuto: true })).length);
)JS";

// The scroll area at `at` (top, middle, end) of its height.
const char* kScroll = R"JS(
const area = grid();
area.scrollTop = { top: 0, middle: (area.scrollHeight - area.clientHeight) / 2, end: area.scrollHeight }[at];
await new Promise((resolve) => setTimeout(resolve, 500));
return String(area.scrollTop);
)JS";

// The scroll area's box, each tile's and its name, and the tiles' background as 0xRRGGBB.
const char* kBoxes = R"JS(
const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; };
const [r, g, b] = getComputedStyle(tiles()[0]).backgroundColor.match(/\d+/g).map(Number);
return JSON.stringify({
  area: box(grid()),
  surface: (r << 16) | (g << 8) | b,
  tiles: tiles().map((t) => ({ name: t.querySelector('.doc-tile-name').textContent, ...box(t) })),
});
)JS";

qv::probe::PaintProbe probe("QUORVELLA_DOCUMENTS_PAINT");
std::string folder, count;
json report = json::object();

void script(const char* body, const json& arguments, qv::probe::PaintProbe::Answer done) {
  probe.run_script((std::string(kGrid) + body).c_str(), arguments, std::move(done));
}

// The largest difference between two colours' channels.
int channel_gap(std::uint32_t a, std::uint32_t b) {
  int gap = 0;
  for (int shift = 0; shift < 24; shift += 8)
    gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
  return gap;
}

// The tiles wholly in view, and those of them not painted: a painted tile carries the dark strokes of its icon
// and name on its light background, where a skipped one shows only the page behind it.
void read_tiles(std::function<void(json)> then) {
  script(kBoxes, json::object(), [then](const std::string& text) {
    const json found = json::parse(text);
    const Box area = Box::from(found["area"]);
    const std::uint32_t surface = found["surface"];
    int in_view = 0, unpainted = 0;
    json first_unpainted = json::array();
    for (const json& tile : found["tiles"]) {
      const Box whole = Box::from(tile);
      const Box inside = whole.within(area, 3);
      if (inside.w < whole.w - 7 || inside.h < whole.h - 7) continue;  // not wholly in view
      ++in_view;
      const auto pixels = probe.read(inside);
      int ink = 0;
      for (const auto pixel : pixels.rgb) ink += channel_gap(pixel, surface) > 80;
      if ((ink < 20 || ink * 2 > static_cast<int>(pixels.rgb.size())) && ++unpainted <= 3)
        first_unpainted.push_back({{"name", tile["name"]}, {"ink", ink}, {"pixels", pixels.rgb.size()}});
    }
    then({{"inView", in_view}, {"unpainted", unpainted}, {"firstUnpainted", first_unpainted}});
  });
}

void reading(const char* name, qv::probe::PaintProbe::Then then) {
  probe.stage = name;
  qv::probe::PaintProbe::read_until(
      read_tiles, [](const json& r) { return r["inView"] > 0 && r["unpainted"] == 0; }, 30,
      [name, then](json r, int waited) {
        r["readingsBefore"] = waited;
        report[name] = r;
        then();
      });
}

void scroll_and_read(const char* at, const char* name, qv::probe::PaintProbe::Then then) {
  script(kScroll, {{"at", at}}, [name, then](const std::string&) { reading(name, then); });
}

void finish() {
  probe.report(report);
  gtk_window_close(probe.window);
}

void run_steps() {
  probe.stage = "opening the folder";
  script(kOpenFolder, {{"folder", folder}, {"count", count}}, [](const std::string& skipped) {
    report["skippedAtTop"] = std::stoi(skipped);
    probe.take_keyboard([] {
      reading("top", [] {
        scroll_and_read("middle", "middle", [] {
          scroll_and_read("end", "end", [] {
            probe.stage = "resizing";
            probe.xdotool("windowsize --sync " + std::to_string(qv::probe::PaintProbe::xid(probe.window)) + " 900 650", [] {
              scroll_and_read("middle", "resized", [] {
                probe.stage = "covering the window";
                probe.cover(1500, [](bool covered) {
                  report["covered"] = covered;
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FOLDER COUNT\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  count = argv[2];
  probe.run(argv, 200, run_steps);
}
