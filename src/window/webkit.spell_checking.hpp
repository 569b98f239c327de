#pragma once

namespace qv::platform {
// Turns on spell checking in the default web context with the US English dictionary, for the text fields that
// ask for it (spellcheck="true"); the others stay unchecked.
void enable_spell_checking();
}  // namespace qv::platform
