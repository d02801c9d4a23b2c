#pragma once

// One open class source of the script editor: the edited text, the text last taken from the class, and
// the line index the source view scrolls, follows the caret and colours by.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hv {
class UClass;
} // namespace hv

namespace hv::editor {

// The width in pixels of a piece of a line.
using TextMeasure = std::function<float(std::string_view text)>;

// Measures with the GUI's current font at its current size; before the first frame with the atlas's
// first font; without a GUI every text is 0 wide.
TextMeasure guiTextMeasure();

struct ScriptTab {
    UClass* scriptClass = nullptr;
    // Line feeds only.
    std::string text;
    std::string savedText;
    std::vector<uint64_t> lineStarts;
    std::vector<uint8_t> lineStartsInComment;
    float maxLineWidth = 0.0f;
    // 1-based line the cursor goes to when the input next reports; 0 for none.
    int32_t gotoLine = 0;
    bool scrollToGoto = false;
    int32_t caret = 0;
    int32_t followedCaret = -1;

    // A tab of the class's script text, indexed.
    static ScriptTab of(UClass* cls, const TextMeasure& measure);

    bool modified() const;
    // Line starts, the comment state each line starts in, and the widest line, from the text.
    void reindex(const TextMeasure& measure);
    // 0-based index of the line holding a byte offset.
    size_t lineOf(int64_t offset) const;
    // The line's bytes without its line feed.
    std::string_view lineText(size_t line) const;
};

std::string stripCarriageReturns(std::string_view text);
// The stored form of an edited text: a carriage return before every line feed.
std::string withCarriageReturns(std::string_view text);

} // namespace hv::editor
