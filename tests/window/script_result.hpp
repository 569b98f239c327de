// The answer of a page script that a window probe ran with webkit_web_view_call_async_javascript_function.
#pragma once

#include <webkit/webkit.h>

#include <string>

namespace qv::probe {
// The script's value as text; when the call failed, `fail(what, error)`, which does not return.
template <typename Fail>
std::string script_result(GObject* view, GAsyncResult* result, const char* what, Fail fail) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value) fail(what, error);
  char* text = jsc_value_to_string(value);
  std::string out = text;
  g_free(text);
  g_object_unref(value);
  return out;
}
}  // namespace qv::probe
