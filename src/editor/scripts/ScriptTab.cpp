/*
 * Keeps a class's source as text with line feeds only and derives from it the index that the
 * source view works with. A tab is built by stripping carriage returns, remembering the result as
 * the saved text and indexing it. Whoever changes the text afterwards must run the reindexing
 * again before using line numbers, comment states or the widest line. The reverse conversion
 * restores the carriage returns when the text goes to the compiler.
 */
#include "editor/scripts/ScriptTab.h"

#include "editor/scripts/ScriptScanner.h"

#include "core/UClass.h"
#include "core/UTextBuffer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace hv::editor {

TextMeasure guiTextMeasure() {
    return [](std::string_view text) {
        if (!ImGui::GetCurrentContext() || text.empty())
            return 0.0f;
        ImFont* font = ImGui::GetFont();
        float size = ImGui::GetFontSize();
        if (!font) {
            ImFontAtlas* atlas = ImGui::GetIO().Fonts;
            // An atlas that is not built yet has no glyph widths to measure with, so the answer is
            // 0.
            if (!atlas || atlas->Fonts.empty() || !atlas->IsBuilt())
                return 0.0f;
            font = atlas->Fonts[0];
            size = font->FontSize;
        }
        return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
    };
}

ScriptTab ScriptTab::of(UClass* cls, const TextMeasure& measure) {
    ScriptTab tab;
    tab.scriptClass = cls;
    // A null class or one without script text gives an empty, unmodified tab.
    if (cls && cls->scriptText)
        tab.text = stripCarriageReturns(cls->scriptText->text);
    tab.savedText = tab.text;
    tab.reindex(measure);
    return tab;
}

bool ScriptTab::modified() const {
    return text.size() != savedText.size() || (!text.empty() && text != savedText);
}

void ScriptTab::reindex(const TextMeasure& measure) {
    lineStarts.assign(1, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            lineStarts.push_back(i + 1);
    }
    lineStartsInComment.clear();
    lineStartsInComment.reserve(lineStarts.size());
    maxLineWidth = 0.0f;
    bool inComment = false;
    for (size_t line = 0; line < lineStarts.size(); ++line) {
        // The state is stored before the line is scanned, because it describes the line's start.
        // The scan's result then becomes the state for the next line.
        lineStartsInComment.push_back(inComment ? 1 : 0);
        const std::string_view bytes = lineText(line);
        inComment = scanScriptLine(bytes, inComment, nullptr);
        maxLineWidth = std::max(maxLineWidth, measure(bytes));
    }
}

size_t ScriptTab::lineOf(int64_t offset) const {
    const auto after =
        std::upper_bound(lineStarts.begin(), lineStarts.end(), offset, [](int64_t value, uint64_t start) {
            return value < 0 || static_cast<uint64_t>(value) < start;
        });
    return after == lineStarts.begin() ? 0 : static_cast<size_t>(after - lineStarts.begin()) - 1;
}

std::string_view ScriptTab::lineText(size_t line) const {
    if (line >= lineStarts.size())
        return {};
    const size_t begin = std::min<size_t>(lineStarts[line], text.size());
    // The next line's start minus one leaves out the line feed. The clamps keep the range inside
    // the text, and never negative, even if the text has become shorter than its index.
    const size_t end = line + 1 < lineStarts.size() ? lineStarts[line + 1] - 1 : text.size();
    return std::string_view(text).substr(begin, std::max(begin, std::min(end, text.size())) - begin);
}

std::string stripCarriageReturns(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\r')
            out += c;
    }
    return out;
}

// Expects text without carriage returns; an existing "\r\n" would come out as "\r\r\n".
std::string withCarriageReturns(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace hv::editor
