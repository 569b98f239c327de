#pragma once

namespace qv::platform {
struct ShellContext;

// Stops the caret's blink a second after the page's load event and a second after the last key or click in the
// window, when the focused element shows no caret (the terminal's input has no area: the terminal draws its own
// cursor); starts it again at the next key or click, and whenever the page's focus moves to an element with
// area, also one the page took late or a script focused. Each blink costs the page a rendering update even where
// it paints nothing. WebKit follows GTK's blink settings while it runs; the blink is stopped by the longest
// `gtk-cursor-blink-time`, since `gtk-cursor-blink` turned off at run time leaves WebKit's caret timer running at
// no interval. A caret that can be seen keeps blinking: stopped at run time, it stays in whichever half of its
// blink it was, hidden or shown. A desktop that does not blink is left as it is. Called before the start page
// loads.
void stop_unseen_caret_blink(ShellContext& shell);
}  // namespace qv::platform
