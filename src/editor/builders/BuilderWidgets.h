#pragma once

#include <string>

namespace hv::editor {

// The text of a double as "%f" prints it.
std::string fixedText(double value);

// A 256-byte text input on `path` (longer text is cut to 255 bytes); `width` in pixels, or the window's
// item width when not positive. True when the text changed this frame.
bool pathField(const char* label, std::string& path, float width);

} // namespace hv::editor
