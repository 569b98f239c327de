/*
 * Wraps a FileSpan as a GInputStream subclass that is registered with GObject on first use. Each
 * stream owns a heap copy of its span and reads it through read_fn. finalize deletes that copy and
 * then chains to GInputStream's own finalize.
 */
#include "window/gio.file_span_stream.hpp"

#include <gio/gio.h>

namespace qv::platform {
namespace {
// `parent` must come first, so a GInputStream pointer can be cast to SpanStream.
struct SpanStream {
  GInputStream parent;
  FileSpan* span;
};

struct SpanStreamClass {
  GInputStreamClass parent;
};

// Set by class_init, and used by finalize to chain to GInputStream's finalize.
GObjectClass* parent_class = nullptr;

// Runs on whatever thread reads: GIO's asynchronous reads call it from its worker threads.
gssize read_span(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError** error) {
  auto* self = reinterpret_cast<SpanStream*>(stream);
  auto got = self->span->read(static_cast<char*>(buffer), count);
  if (!got) {
    // The span's error text becomes a generic GIO failure. Returning -1 with the error set is how
    // read_fn reports a failure.
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED, got.error().c_str());
    return -1;
  }
  return static_cast<gssize>(*got);
}

void finalize(GObject* object) {
  delete reinterpret_cast<SpanStream*>(object)->span;
  parent_class->finalize(object);
}

void class_init(gpointer klass, gpointer) {
  parent_class = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
  G_OBJECT_CLASS(klass)->finalize = finalize;
  G_INPUT_STREAM_CLASS(klass)->read_fn = read_span;
}

GType span_stream_type() {
  // The function-local static registers the type only once, even when several threads make
  // streams.
  static const GType type = g_type_register_static_simple(G_TYPE_INPUT_STREAM, "QvFileSpanStream",
                                                          sizeof(SpanStreamClass), class_init, sizeof(SpanStream),
                                                          nullptr, static_cast<GTypeFlags>(0));
  return type;
}
}  // namespace

GInputStream* file_span_stream_new(FileSpan span) {
  auto* stream = static_cast<SpanStream*>(g_object_new(span_stream_type(), nullptr));
  stream->span = new FileSpan(std::move(span));
  return G_INPUT_STREAM(stream);
}
}  // namespace qv::platform
