/*
 * Sets the default web context's spell-checking language list, which is null-terminated, to US
 * English only and turns spell checking on.
 */
#include "window/webkit.spell_checking.hpp"

#include <webkit/webkit.h>

namespace qv::platform {
void enable_spell_checking() {
  WebKitWebContext* context = webkit_web_context_get_default();
  const char* const languages[] = {"en_US", nullptr};
  webkit_web_context_set_spell_checking_languages(context, languages);
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}
}  // namespace qv::platform
