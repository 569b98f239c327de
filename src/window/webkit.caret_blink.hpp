#pragma once

namespace qv::platform {
struct ShellContext;

// Turns the caret blink off a second after the last key or click in the window when the focused element shows
// no caret (the terminal's input has no area: the terminal draws its own cursor), and on again at the next key
// or click, which may focus a field that shows one. WebKit follows `gtk-cursor-blink` while it runs, and each
// blink costs the page a rendering update even where it paints nothing. A caret that can be seen keeps
// blinking: turned off at run time, WebKit leaves the caret in whichever half of its blink it was, hidden or
// shown. A desktop that does not blink is left as it is.
void stop_unseen_caret_blink(ShellContext& shell);
}  // namespace qv::platform
