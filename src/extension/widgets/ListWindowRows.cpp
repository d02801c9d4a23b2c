/*
 * Keeps a list's rows and columns and the script-visible numbers that describe them. Rows live in
 * rowList, while the focus line, anchor line and selected count sit in the object's property
 * block. A row id stays with its row, but a line is only a position, so id-based calls go through
 * lineOf first. Adding a row splits its text, appends it, re-sorts if asked and tells the parent;
 * deleting also repairs the focus and the selected count.
 */
#include "extension/widgets/UListWindow.h"

#include "core/ScriptValues.h"
#include "extension/gc/TextLayout.h"
#include "package/resources/UFont.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>

namespace hv::extension {

namespace l = offsets::ListWindow;
namespace w = offsets::Window;

// The result points into the object's own property block, so writing through it changes the
// property itself. It is null when the block holds no string at that offset, and callers must
// check for that.
std::string* listStringAt(UObject& object, std::uint64_t offset) {
    if (!blockHolds<std::string>(object, offset))
        return nullptr;
    return reinterpret_cast<std::string*>(object.propertyBlock + offset);
}

// The list's defaults are stored before the base initWindow runs. Focus, anchor and last index
// start at -1, which isLine rejects, so they name no row. The default font is set only if
// normalFont is still null after the base call.
void UListWindow::initWindow() {
    setScriptValueAt(*this, l::focusLine, int32_t{-1});
    setScriptValueAt(*this, l::anchorLine, int32_t{-1});
    setScriptValueAt(*this, l::lastIndex, int32_t{-1});
    setScriptValueAt(*this, l::focusThickness, 1.0f);
    setScriptValueAt(*this, l::highlightColor, Color{255, 255, 255, 255});
    setScriptValueAt(*this, l::focusColor, Color{128, 128, 128, 255});
    setScriptValueAt(*this, l::hotKeyCol, int32_t{0});
    setScriptValueAt(*this, w::bIsSelectable, uint32_t{1});
    UWindow::initWindow();
    if (!scriptValueAt<UObject*>(*this, w::normalFont))
        setFonts(defaultTextFont());
}

ScriptProperty<int32_t> UListWindow::focusLine() {
    return {*this, l::focusLine};
}
ScriptProperty<int32_t> UListWindow::anchorLine() {
    return {*this, l::anchorLine};
}
int32_t UListWindow::focusLine() const {
    return scriptValueAt<int32_t>(*this, l::focusLine);
}
int32_t UListWindow::anchorLine() const {
    return scriptValueAt<int32_t>(*this, l::anchorLine);
}

std::string UListWindow::delimiter() const {
    if (!blockHolds<std::string>(*this, l::Delimiter))
        return {};
    return *reinterpret_cast<const std::string*>(propertyBlock + l::Delimiter);
}

int32_t UListWindow::focusRowId() const {
    const int32_t line = focusLine();
    return isLine(line) ? rowList[static_cast<size_t>(line)].id : 0;
}

// There is one field more than there are separators: "a;b;" gives "a", "b" and an empty third
// field, and an empty text gives one empty field. A separator of several characters is matched as
// a whole.
std::vector<std::string> UListWindow::splitRowText(std::string_view text) const {
    std::string separator = delimiter();
    // An empty separator would be found at every position without moving forward, and the loop
    // below would never end.
    if (separator.empty())
        separator = ";";
    std::vector<std::string> fields;
    size_t position = 0;
    for (size_t found = text.find(separator, position); found != std::string_view::npos;
         found = text.find(separator, position)) {
        fields.emplace_back(text.substr(position, found - position));
        position = found + separator.size();
    }
    fields.emplace_back(text.substr(position));
    return fields;
}

int32_t UListWindow::lineOf(int32_t rowId) const {
    for (size_t i = 0; i < rowList.size(); ++i)
        if (rowList[i].id == rowId)
            return static_cast<int32_t>(i);
    return -1;
}

// The pointer goes into rowList, so adding, deleting or sorting rows can leave it dangling or on
// another row.
ListRow* UListWindow::findRow(int32_t rowId) {
    const int32_t line = lineOf(rowId);
    return line < 0 ? nullptr : &rowList[static_cast<size_t>(line)];
}

bool UListWindow::isLine(int64_t line) const {
    return line >= 0 && line < static_cast<int64_t>(rowList.size());
}

ListColumn* UListWindow::column(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= columnList.size())
        return nullptr;
    return &columnList[static_cast<size_t>(index)];
}

int32_t UListWindow::addRow(std::string_view text, int32_t intData) {
    ListRow row;
    row.id = nextRowId++;
    row.fields = splitRowText(text);
    row.intData = intData;
    rowList.push_back(std::move(row));
    // The id is read before resortIfAuto, which may move the new row away from the back.
    const int32_t id = rowList.back().id;
    resortIfAuto();
    askParentForReconfigure(this);
    return id;
}

void UListWindow::deleteRow(int32_t rowId) {
    const int32_t line = lineOf(rowId);
    if (line < 0)
        return;
    rowList.erase(rowList.begin() + line);
    // Only a focus past the new end moves; a row deleted above the focus leaves its number alone.
    const auto count = static_cast<int32_t>(rowList.size());
    // With five rows and focus 4, a deletion leaves four rows and focus 3. Deleting the only row
    // gives -1, no focus.
    if (focusLine() >= count)
        focusLine() = count - 1;
    recountSelected();
    askParentForReconfigure(this);
}

void UListWindow::deleteAllRows() {
    rowList.clear();
    focusLine() = -1;
    anchorLine() = -1;
    setScriptValueAt(*this, l::numSelected, int32_t{0});
    askParentForReconfigure(this);
}

int32_t UListWindow::recountSelected() {
    const auto count =
        static_cast<int32_t>(std::count_if(rowList.begin(), rowList.end(), [](const ListRow& r) { return r.selected; }));
    setScriptValueAt(*this, l::numSelected, count);
    return count;
}

void UListWindow::resortIfAuto() {
    if (scriptBoolAt(*this, l::bAutoSort))
        resortRows();
}

// Columns only grow here: the current width is the lower bound, and the widest of title and cells
// plus an inset on both sides can raise it. A column without its own font is measured in the
// window's, and rows too short to reach the column are skipped.
void UListWindow::autoSizeColumns() {
    UObject* windowFont = scriptValueAt<UObject*>(*this, w::normalFont);
    for (size_t c = 0; c < columnList.size(); ++c) {
        ListColumn& column = columnList[c];
        UObject* font = column.font ? column.font : windowFont;
        float widest = 0.0f;
        float height = 0.0f;
        measureRawString(font, column.title, widest, height);
        for (const ListRow& row : rowList) {
            if (c >= row.fields.size())
                continue;
            float width = 0.0f;
            measureRawString(font, row.fields[c], width, height);
            widest = std::max(widest, width);
        }
        column.width = std::max(column.width, 2.0f * cellInsetX + widest);
    }
}

} // namespace hv::extension
