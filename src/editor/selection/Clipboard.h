#pragma once

#include <functional>
#include <string>

namespace hv::editor {

// Replaces the system clipboard's text through SDL; false with SDL's error text in `error`.
bool setSystemClipboardText(const std::string& text, std::string& error);
// The system clipboard's text through SDL, empty when it holds none.
std::string systemClipboardText();

// The clipboard the actor verbs copy to and paste from; tests put their own calls in place.
struct Clipboard {
    std::function<bool(const std::string& text, std::string& error)> setText = setSystemClipboardText;
    std::function<std::string()> getText = systemClipboardText;
};

} // namespace hv::editor
