#pragma once
#include <string>

namespace qv {
// The notes files written into a new workspace, with CRLF line ends.
const std::string& data_folder_readme_text();
const std::string& claude_notes_text();
}  // namespace qv
