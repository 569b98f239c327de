// quorvella-editor-paint-probe: the real window program with a probe of what the Document editor paints. It
// opens Sheet.qvdoc (one empty paragraph) from the Documents tab, types paragraphs and a bullet list with real
// key events (xdotool, the window at the screen's origin), presses Ctrl+End from the top and types "Z", inserts
// a red picture it writes as PICTURE_FILE (a PNG in the workspace), and then reads the screen's pixels under each top-level block of the sheet: once
// a few seconds after the picture went in, and once more after another window covered the main one and went.
// Prints "QUORVELLA_PAINT {...}": the sheet's scroll offset after opening, the last paragraph's text, and for
// each reading every block's tag and how many of its pixels differ from the empty sheet.
// Usage: quorvella-editor-paint-probe PICTURE_FILE
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "base/json.hpp"
#include "editor_probe_scripts.hpp"
#include "offline_hooks.hpp"
#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"
#include "screen_pixels.hpp"
#include "script_result.hpp"

namespace {
using qv::json;

const char* kScrollTop = R"JS(
return editor().querySelector('.doc-scroll').scrollTop;
)JS";

const char* kFocus = R"JS(
editor().querySelector('.ProseMirror').focus();
return 'focused';
)JS";

// The cursor at the start; Ctrl+End and "Z" follow as key events.
const char* kToStart = R"JS(
editor().querySelector('.ProseMirror').editor.commands.focus('start');
return 'start';
)JS";

const char* kInsertPicture = R"JS(
editor().querySelector('.ProseMirror').editor.chain().focus('end').setImage({ src: picture }).run();
const img = await until('picture', 20000, () => editor().querySelector('.ProseMirror img'));
await until('picture loaded', 60000, () => img.complete && img.naturalWidth > 0);
return 'inserted';
)JS";

// Each top-level block's box and the scroll area's, in the view's coordinates; the last paragraph's text.
const char* kBlocks = R"JS(
const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; };
const sheet = editor().querySelector('.ProseMirror');
const paragraphs = [...sheet.children].filter((e) => e.tagName === 'P');
return JSON.stringify({
  area: box(editor().querySelector('.doc-scroll')),
  blocks: [...sheet.children].map((e) => ({ tag: e.tagName, ...box(e) })),
  last: paragraphs.at(-1)?.textContent ?? '',
});
)JS";

// One xdotool per step: `type` takes every word after it as text.
const char* kTyping =
    "sh -c \"xdotool type --delay 40 'First paragraph typed in the window.' && xdotool key Return && "
    "xdotool type --delay 40 'A second paragraph, longer than the first one, with more words in it.' && "
    "xdotool key Return && xdotool type --delay 40 'Third.' && xdotool key Return && "
    "xdotool type --delay 40 '- Item one' && xdotool key Return && xdotool type --delay 40 'Item two' && "
    "xdotool key Return Return && xdotool type --delay 40 'After the list.'\"";

std::string picture;
GtkWindow* main_window = nullptr;
WebKitWebView* main_view = nullptr;
json report = json::object();
const char* stage = "loading the page";
int patch_x = 0, patch_y = 0;

[[noreturn]] void fail(const char* what, GError* error) {
  std::printf("QUORVELLA_PAINT_FAILED %s: %s\n", what, error ? error->message : "no result");
  std::fflush(stdout);
  _exit(1);
}

using Done = std::function<void(const std::string&)>;

// Runs a page script (after the shared helpers), then `done` with its answer.
void run_script(const char* body, GVariant* arguments, Done done) {
  webkit_web_view_call_async_javascript_function(
      main_view, (std::string(qv::probe::kEditorHelpers) + body).c_str(), -1, arguments, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        auto* then = static_cast<Done*>(data);
        const std::string text = qv::probe::script_result(view, result, stage, fail);
        (*then)(text);
        delete then;
      },
      new Done(std::move(done)));
}

void after_ms(guint ms, std::function<void()> then) {
  g_timeout_add_once(
      ms,
      [](gpointer data) {
        auto* run = static_cast<std::function<void()>*>(data);
        (*run)();
        delete run;
      },
      new std::function<void()>(std::move(then)));
}

// Runs a command line of key events and waits for it to end.
void keys(const char* command, std::function<void()> then) {
  gint argc = 0;
  gchar** argv = nullptr;
  GError* error = nullptr;
  if (!g_shell_parse_argv(command, &argc, &argv, &error)) fail("key command", error);
  GPid pid = 0;
  if (!g_spawn_async(nullptr, argv, nullptr, static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                     nullptr, nullptr, &pid, &error))
    fail("xdotool", error);
  g_strfreev(argv);
  g_child_watch_add(
      pid,
      [](GPid child, gint, gpointer data) {
        g_spawn_close_pid(child);
        auto* run = static_cast<std::function<void()>*>(data);
        (*run)();
        delete run;
      },
      new std::function<void()>(std::move(then)));
}

// The view's origin on the screen: its place in the window, the window's frame, the window at 0,0.
graphene_point_t view_origin() {
  graphene_point_t in = GRAPHENE_POINT_INIT(0, 0), at;
  if (!gtk_widget_compute_point(GTK_WIDGET(main_view), GTK_WIDGET(main_window), &in, &at)) fail("view position", nullptr);
  double frame_x = 0, frame_y = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(main_window), &frame_x, &frame_y);
  return GRAPHENE_POINT_INIT(at.x + static_cast<float>(frame_x), at.y + static_cast<float>(frame_y));
}

// Every block's count of pixels that are not the sheet's white, within the part of it the scroll area shows.
void read_blocks(const char* name, std::function<void()> then) {
  run_script(kBlocks, nullptr, [name, then](const std::string& text) {
    const json found = json::parse(text);
    const graphene_point_t origin = view_origin();
    const json& area = found["area"];
    const double top = area["y"].get<double>(), bottom = top + area["h"].get<double>();
    qv::probe::ScreenReader screen;
    json blocks = json::array();
    for (const json& block : found["blocks"]) {
      const double y0 = std::max(block["y"].get<double>(), top), y1 = std::min(block["y"].get<double>() + block["h"].get<double>(), bottom);
      if (y1 - y0 < 4) continue;  // out of view
      const auto pixels = screen.read(static_cast<int>(std::lround(origin.x + block["x"].get<double>())) + 1,
                                      static_cast<int>(std::lround(origin.y + y0)) + 1,
                                      static_cast<int>(block["w"].get<double>()) - 2, static_cast<int>(y1 - y0) - 2);
      int painted = 0;
      for (const auto pixel : pixels.rgb) painted += pixel != 0xffffffu;
      blocks.push_back({{"tag", block["tag"]}, {"painted", painted}, {"pixels", pixels.rgb.size()}});
    }
    report[name] = blocks;
    // A patch of the sheet's empty right margin, beside the first block.
    const json& first = found["blocks"][0];
    patch_x = static_cast<int>(std::lround(origin.x + first["x"].get<double>() + first["w"].get<double>())) + 16;
    patch_y = static_cast<int>(std::lround(origin.y + first["y"].get<double>()));
    report["last"] = found["last"];
    then();
  });
}

// Another window over the main one for a second, then gone.
void cover_and_uncover(std::function<void()> then) {
  GtkWindow* cover = GTK_WINDOW(gtk_window_new());
  gtk_window_set_default_size(cover, 1500, 950);
  gtk_window_set_child(cover, gtk_label_new("A window in front"));
  gtk_window_present(cover);
  after_ms(1500, [cover, then] {
    // Covered: the sheet's white margin shows the other window.
    qv::probe::ScreenReader screen;
    const auto under = screen.read(patch_x, patch_y, 30, 20);
    int white = 0;
    for (const auto pixel : under.rgb) white += pixel == 0xffffffu;
    report["coveredWhite"] = white;
    gtk_window_destroy(cover);
    after_ms(2000, then);
  });
}

void run_steps() {
  stage = "opening the editor";
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "name", "s", "Sheet.qvdoc");
  run_script(qv::probe::kOpenEditor, g_variant_dict_end(&arguments), [](const std::string&) {
    after_ms(2000, [] {
      run_script(kScrollTop, nullptr, [](const std::string& top) {
        report["scrollTop"] = std::stod(top);
        stage = "typing";
        run_script(kFocus, nullptr, [](const std::string&) {
          keys(kTyping, [] {
            after_ms(1000, [] {
              run_script(kToStart, nullptr, [](const std::string&) {
                keys("sh -c \"xdotool key ctrl+End && xdotool type Z\"", [] {
                  stage = "inserting the picture";
                  GVariantDict picture_argument;
                  g_variant_dict_init(&picture_argument, nullptr);
                  g_variant_dict_insert(&picture_argument, "picture", "s", picture.c_str());
                  run_script(kInsertPicture, g_variant_dict_end(&picture_argument), [](const std::string&) {
                    stage = "reading the screen";
                    after_ms(3000, [] {
                      read_blocks("typed", [] {
                        stage = "covering the window";
                        cover_and_uncover([] {
                          read_blocks("uncovered", [] {
                            std::printf("QUORVELLA_PAINT %s\n", report.dump().c_str());
                            std::fflush(stdout);
                            gtk_window_close(main_window);
                          });
                        });
                      });
                    });
                  });
                });
              });
            });
          });
        });
      });
    });
  });
}

gboolean time_out(gpointer) {
  std::printf("QUORVELLA_PAINT_FAILED time-out %s\n", stage);
  std::fflush(stdout);
  _exit(1);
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
  if (!gdk_texture_save_to_png(texture, argv[1])) fail("picture file", nullptr);
  g_object_unref(texture);
  g_bytes_unref(bytes);
  gchar* escaped = g_uri_escape_string(argv[1], nullptr, FALSE);
  picture = std::string("asset://localhost/") + escaped;
  g_free(escaped);
  qv::platform::RunHooks hooks = qv::probe::offline_hooks();
  hooks.prepare = [](qv::App&) { g_timeout_add_seconds(150, time_out, nullptr); };
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    main_view = shell.view;
    run_steps();
  };
  qv::platform::app_entry(1, argv, hooks);
}
