// The source view of a script tab: the GUI's multi-line input inside a region that does all the
// scrolling, the cursor placed on a requested line and kept in view, and the coloured spans of the
// visible lines drawn again over the input's own text.
#include "editor/harness/ScriptedInput.h"
#include "editor/scripts/ScriptEditor.h"
#include "editor/scripts/ScriptScanner.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>

namespace hv::editor {

namespace {

ImU32 spanColour(ScriptSpanKind kind) {
    switch (kind) {
    case ScriptSpanKind::Comment:
        return IM_COL32(110, 190, 110, 255);
    case ScriptSpanKind::DoubleQuoted:
        return IM_COL32(230, 170, 100, 255);
    case ScriptSpanKind::SingleQuoted:
        return IM_COL32(200, 160, 230, 255);
    case ScriptSpanKind::Number:
        return IM_COL32(180, 220, 140, 255);
    case ScriptSpanKind::Directive:
        return IM_COL32(220, 130, 220, 255);
    case ScriptSpanKind::Keyword:
        return IM_COL32(110, 170, 255, 255);
    }
    // The switch names every enumerator, so only a value outside the enum gets here.
    return IM_COL32_WHITE;
}

// An empty view may hold a null pointer, so it is answered without asking the font.
float widthOf(ImFont* font, float size, std::string_view text) {
    return text.empty() ? 0.0f
                        : font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

// The child window the multi-line input made for itself inside `parent` this frame, or null.
ImGuiWindow* innerInputWindow(ImGuiWindow* parent, ImGuiID inputId) {
    for (ImGuiWindow* child : parent->DC.ChildWindows) {
        if (child->ChildId == inputId)
            return child;
    }
    return nullptr;
}

} // namespace

// The order inside matters: a requested scroll is set first, then the input runs and its callback
// updates the caret, then a changed text is indexed again. Only after that may the caret following
// and the colouring read the line index.
void ScriptEditor::scriptSourceView(ScriptTab& tab, float height) {
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    const ImVec2 inset = ImGui::GetStyle().FramePadding;
    const float scrollbar = ImGui::GetStyle().ScrollbarSize;
    if (ImGui::BeginChild("view", ImVec2(0, height), ImGuiChildFlags_Border,
                          ImGuiWindowFlags_HorizontalScrollbar)) {
        const ImVec2 regionPos = ImGui::GetWindowPos();
        const ImVec2 regionSize = ImGui::GetWindowSize();
        if (host_.registerRegion)
            host_.registerRegion("scriptview",
                                 PaneRegion{regionPos.x, regionPos.y, regionSize.x, regionSize.y});
        // The height of the horizontal scrollbar is taken off, so that a line hidden behind it
        // does not count as visible.
        const float visibleHeight = regionSize.y - scrollbar;
        if (tab.scrollToGoto) {
            ImGui::SetScrollY(
                std::max(0.0f, static_cast<float>(tab.gotoLine - 1) * size - visibleHeight / 2));
            // The callback that places the cursor runs only while the input is active, so the
            // input is given the focus. gotoLine stays set until that callback has used it; only
            // the scroll request ends here.
            ImGui::SetKeyboardFocusHere();
            tab.scrollToGoto = false;
        }
        // The input is never smaller than its text, so only the region scrolls.
        const ImVec2 avail = ImGui::GetContentRegionAvail();
        const float lineCount = static_cast<float>(tab.lineStarts.size());
        // Room beyond the text is two font heights in width and two lines in height. With size 16,
        // padding 4 and a widest line of 800, the input is at least 8 + 800 + 32 = 840 wide.
        const ImVec2 inputSize(std::max(avail.x, 2 * inset.x + tab.maxLineWidth + 2 * size),
                               std::max(avail.y, (lineCount + 2) * size + 2 * inset.y));
        ImGuiWindow* view = ImGui::GetCurrentWindow();
        const ImGuiID inputId = ImGui::GetID("##source");
        const ImGuiInputTextFlags flags =
            ImGuiInputTextFlags_AllowTabInput | ImGuiInputTextFlags_NoHorizontalScroll |
            ImGuiInputTextFlags_CallbackAlways | ImGuiInputTextFlags_CallbackResize;
        // The input edits the string's own storage. Its size is the capacity plus the terminator,
        // and when more is needed the resize callback enlarges the string through the tab pointer
        // passed last.
        const bool changed = ImGui::InputTextMultiline("##source", tab.text.data(), tab.text.capacity() + 1,
                                                       inputSize, flags, scriptInputCallback, &tab);
        const bool active = ImGui::IsItemActive();
        const ImVec2 origin = ImGui::GetItemRectMin();
        // An edit moves line starts and can open or close comments, so the index is rebuilt before
        // anything below reads it.
        if (changed)
            tab.reindex(guiTextMeasure());

        // The view follows only a caret that has moved. Otherwise every frame would pull the view
        // back and the user could not scroll away from a resting caret.
        if (active && tab.caret != tab.followedCaret) {
            const size_t line = tab.lineOf(tab.caret);
            const std::string_view text = tab.lineText(line);
            const uint64_t caret = static_cast<uint64_t>(std::max(0, tab.caret));
            // Taking the smaller of caret and line start keeps the unsigned subtraction from
            // wrapping, and the outer minimum keeps the column within the line. A caret at 26 on a
            // line starting at 20 gives column 6.
            const size_t column = static_cast<size_t>(
                std::min<uint64_t>(text.size(), caret - std::min(caret, tab.lineStarts[line])));
            const float top = static_cast<float>(line) * size + inset.y;
            const float x = inset.x + widthOf(font, size, text.substr(0, column));
            const float scrollY = ImGui::GetScrollY();
            // Scrolls only as far as needed to show the whole line. With 16 pixel lines and 400
            // visible, a line whose top is at 800 moves a view at 0 to 816 - 400 = 416.
            if (scrollY > top)
                ImGui::SetScrollY(top);
            else if (top + size > scrollY + visibleHeight)
                ImGui::SetScrollY(top + size - visibleHeight);
            const float visibleWidth = regionSize.x - scrollbar;
            const float scrollX = ImGui::GetScrollX();
            // Sideways the view goes four font heights further than needed, so typing at the edge
            // does not scroll it with each character.
            if (scrollX > x)
                ImGui::SetScrollX(std::max(0.0f, x - 4 * size));
            else if (x + size > scrollX + visibleWidth)
                ImGui::SetScrollX(x + 4 * size - visibleWidth);
            tab.followedCaret = tab.caret;
        }

        // The spans go into the input's own draw list after its text, so the colours land on top.
        // If there is no inner window this frame, the colouring is skipped.
        if (ImGuiWindow* inner = innerInputWindow(view, inputId)) {
            ImDrawList* drawList = inner->DrawList;
            // The inner window has already ended, so its clip rectangle is pushed again to keep
            // the coloured text inside it.
            drawList->PushClipRect(inner->ClipRect.Min, inner->ClipRect.Max);
            const size_t first = static_cast<size_t>(std::max(0.0f, (ImGui::GetScrollY() - inset.y) / size));
            const size_t end = std::min(first + static_cast<size_t>(std::max(0.0f, visibleHeight / size)) + 2,
                                        tab.lineStarts.size());
            std::vector<ScriptSpan> spans;
            for (size_t i = first; i < end; ++i) {
                const std::string_view text = tab.lineText(i);
                spans.clear();
                // The stored comment state lets the scan begin at any visible line.
                scanScriptLine(text, i < tab.lineStartsInComment.size() && tab.lineStartsInComment[i] != 0,
                               &spans);
                const float y = origin.y + inset.y + static_cast<float>(i) * size;
                for (const ScriptSpan& span : spans) {
                    // The offset is the measured width of all the text before the span, so the
                    // coloured copy falls exactly on the input's glyphs.
                    const float x = origin.x + inset.x + widthOf(font, size, text.substr(0, span.begin));
                    drawList->AddText(font, size, ImVec2(x, y), spanColour(span.kind),
                                      text.data() + span.begin, text.data() + span.end);
                }
            }
            drawList->PopClipRect();
        }
    }
    ImGui::EndChild();
}

int scriptInputCallback(ImGuiInputTextCallbackData* data) {
    auto* tab = static_cast<ScriptTab*>(data->UserData);
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        // Resizing can move the string's storage, so the input must be handed the new pointer or
        // it would go on writing into the old one.
        tab->text.resize(static_cast<size_t>(std::max(0, data->BufTextLen)));
        data->Buf = tab->text.data();
    } else if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways) {
        if (tab->gotoLine >= 1) {
            uint64_t start = 0;
            if (!tab->lineStarts.empty())
                start = tab->lineStarts[std::min<size_t>(static_cast<size_t>(tab->gotoLine - 1),
                                                         tab->lineStarts.size() - 1)];
            const int target = static_cast<int>(
                std::min<uint64_t>(start, static_cast<uint64_t>(std::max(0, data->BufTextLen))));
            // Cursor and both selection ends are set alike, so no selection is left over. Clearing
            // gotoLine hands the cursor back to the user.
            data->CursorPos = target;
            data->SelectionStart = target;
            data->SelectionEnd = target;
            tab->gotoLine = 0;
            tab->caret = target;
        } else {
            // Copies the cursor out on each other report; the source view compares this value with
            // followedCaret to notice a move.
            tab->caret = data->CursorPos;
        }
    }
    return 0;
}

} // namespace hv::editor
