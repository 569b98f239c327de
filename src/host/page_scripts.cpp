#include "host/page_scripts.hpp"

#include "base/json.hpp"

namespace qv {
namespace {
// A click on a link that opens elsewhere (target _blank, or Ctrl/Shift held) goes to the system's handler
// when its scheme is one the opener takes.
constexpr const char* kOpenerScript = R"JS((function () {
  var schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', function (e) {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    var path = e.composedPath ? e.composedPath() : [];
    var link = null;
    for (var i = 0; i < path.length; i++) {
      var el = path[i];
      if (el && el.tagName && (el.tagName === 'A' || el.tagName === 'AREA')) { link = el; break; }
    }
    if (!link || !link.href) return;
    if (!(link.target === '_blank' || e.ctrlKey || e.shiftKey)) return;
    var url;
    try { url = new URL(link.href); } catch (err) { return; }
    if (schemes.indexOf(url.protocol) < 0) return;
    e.preventDefault();
    var q = window.__QUORVELLA__;
    if (q && q.invoke) q.invoke('plugin:opener|open_url', { url: url.href });
  });
})();)JS";

// A JSON string literal; "\/" keeps it from ever closing an HTML script element it is inlined into.
std::string script_literal(const std::string& text) {
  std::string literal = json(text).dump();
  for (auto at = literal.find('/'); at != std::string::npos; at = literal.find('/', at + 2)) literal.insert(at, "\\");
  return literal;
}
}  // namespace

std::vector<std::string> injected_page_scripts(const std::string& bridge_key, const std::string& media_base) {
  const std::string media = media_base.empty() ? "" : ", mediaBase: " + script_literal(media_base);
  const std::string globals = "window.__QUORVELLA__ = { key: " + script_literal(bridge_key) + media + " };";
  return {globals, kOpenerScript};
}
}  // namespace qv
