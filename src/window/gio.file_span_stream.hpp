#pragma once
#include "host/local_file.hpp"

typedef struct _GInputStream GInputStream;

namespace qv::platform {
// A GInputStream that reads `span` from its file as it is read itself, and ends with the span. The caller
// owns the reference it answers.
GInputStream* file_span_stream_new(FileSpan span);
}  // namespace qv::platform
