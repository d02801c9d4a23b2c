#include "conversation/ConModel.h"

#include "core/AsciiCase.h"

namespace hv::compiler {

std::string toUpperCopy(const std::string& text) {
    std::string upper = text;
    for (char& c : upper)
        c = upperAscii(c);
    return upper;
}

bool replaceTextIfSame(std::string& field, const std::string& oldText, const std::string& newText) {
    // An empty field is no label at all, so renaming the empty label touches nothing.
    if (field.empty() || toUpperCopy(field) != toUpperCopy(oldText))
        return false;
    field = newText;
    return true;
}

} // namespace hv::compiler
