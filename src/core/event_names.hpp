#pragma once

namespace qv {
// The names of the events the back end sends to the page; the page listens by the same names.
inline constexpr const char* kFilesChangedEvent = "fs-changed";
inline constexpr const char* kDataChangedEvent = "data-changed";
inline constexpr const char* kPtyOutputEvent = "pty-output";
inline constexpr const char* kPtyExitEvent = "pty-exit";
inline constexpr const char* kAiChunkEvent = "ai-chunk";
inline constexpr const char* kAiWaitEvent = "ai-wait";
inline constexpr const char* kAiFallbackEvent = "ai-fallback";
// The web view's drag-and-drop reports: {type: "enter"|"over"|"drop"|"leave", paths?, position?}.
inline constexpr const char* kDragDropEvent = "qv://drag-drop";
}  // namespace qv
