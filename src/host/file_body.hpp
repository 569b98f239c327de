#pragma once
#include "host/local_file.hpp"

typedef struct _SoupServerMessage SoupServerMessage;

namespace qv {
// Sends `span` as the body of `message` (its status and headers set), a piece at a time as the socket
// takes it, so only a piece or two of the file is in memory per answer. The span goes with the message.
void stream_file_body(SoupServerMessage* message, FileSpan span);

// Answers `message` with a local-file response: its status, headers and type, the body streamed.
void send_local_file(SoupServerMessage* message, LocalFileResponse file);
}  // namespace qv
