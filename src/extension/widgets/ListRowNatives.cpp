// The list natives on rows, fields, columns and sorting. Each reads all of its parameters, ends the list,
// then tests its object; unknown row ids, column indices outside the list and negative (or absurdly large)
// field positions change nothing and give the failure result.
#include "extension/FormatValue.h"
#include "extension/WindowNativeSupport.h"
#include "extension/widgets/UListWindow.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <cstdlib>

namespace hv::extension {

namespace l = offsets::ListWindow;

namespace {

using vm::readParameter;
using vm::storeResult;

// The result may be null, and callers test it. They ask for it after frame.endParameters, so the
// parameters are consumed in full even when there is no list to act on.
UListWindow* listOf(UObject* object) {
    return ownWindow<UListWindow>(object);
}

std::string readString(Frame& frame) {
    return *vm::readStringParameter(frame);
}

// fieldToSet grows a row's fields up to the requested position, so the upper bound also caps how
// much one script call can allocate. listFieldLimit itself is already refused.
bool validFieldPosition(int32_t position) {
    return position >= 0 && position < listFieldLimit;
}

// The row's field at the position, the fields first extended with empty ones up to it.
std::string* fieldToSet(UListWindow* list, int32_t rowId, int32_t position) {
    ListRow* row = list ? list->findRow(rowId) : nullptr;
    if (!row || !validFieldPosition(position))
        return nullptr;
    const auto index = static_cast<size_t>(position);
    // A row with 2 fields asked for position 4 grows to 5, leaving 2 and 3 empty; a longer row is
    // not shortened.
    if (row->fields.size() <= index)
        row->fields.resize(index + 1);
    // The pointer leads into the row's own vector, so it must be used before the fields are
    // resized or replaced, or the rows are moved.
    return &row->fields[index];
}

// The reading counterpart of fieldToSet: it leaves the row as it is, and a position past the row's
// last field gives null instead of a new empty field.
const std::string* fieldOf(UListWindow* list, int32_t rowId, int32_t position) {
    ListRow* row = list ? list->findRow(rowId) : nullptr;
    if (!row || position < 0 || static_cast<size_t>(position) >= row->fields.size())
        return nullptr;
    return &row->fields[static_cast<size_t>(position)];
}

// --- Rows and fields ---

void rowIdAt(UObject* object, Frame& frame, void* result) {
    const auto line = readParameter<int32_t>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    // isLine has to pass before the cast and the index. The answer is 0 when the line is outside
    // the list.
    storeResult(result, list && list->isLine(line) ? list->rowList[static_cast<size_t>(line)].id : int32_t{0});
}

void lineOfRow(UObject* object, Frame& frame, void* result) {
    const auto rowId = readParameter<int32_t>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    // The failure result is -1 here because 0 is the first line of the list.
    storeResult(result, list ? list->lineOf(rowId) : int32_t{-1});
}

void setIntData(UObject* object, Frame& frame, void*) {
    const auto rowId = readParameter<int32_t>(frame);
    const auto value = readParameter<int32_t>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    if (ListRow* row = list ? list->findRow(rowId) : nullptr)
        row->intData = value;
}

void intData(UObject* object, Frame& frame, void* result) {
    const auto rowId = readParameter<int32_t>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    const ListRow* row = list ? list->findRow(rowId) : nullptr;
    // A missing row and a row whose data is 0 give the same answer, so a script can't use this to
    // test whether a row exists.
    storeResult(result, row ? row->intData : int32_t{0});
}

void setObjectData(UObject* object, Frame& frame, void*) {
    const auto rowId = readParameter<int32_t>(frame);
    auto* value = readParameter<UObject*>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    if (ListRow* row = list ? list->findRow(rowId) : nullptr)
        row->objectData = value;
}

void objectData(UObject* object, Frame& frame, void* result) {
    const auto rowId = readParameter<int32_t>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    const ListRow* row = list ? list->findRow(rowId) : nullptr;
    storeResult(result, row ? row->objectData : static_cast<UObject*>(nullptr));
}

void addRow(UObject* object, Frame& frame, void* result) {
    const std::string text = readString(frame);
    // An omitted second parameter gives the row 0, which is also what intData answers for an
    // unknown row.
    const auto intData = readOptionalParameter<int32_t>(frame, 0);
    frame.endParameters();
    UListWindow* list = listOf(object);
    storeResult(result, list ? list->addRow(text, intData) : int32_t{0});
}

void deleteRow(UObject* object, Frame& frame, void*) {
    const auto rowId = readParameter<int32_t>(frame);
    frame.endParameters();
    if (UListWindow* list = listOf(object))
        list->deleteRow(rowId);
}

void setRowText(UObject* object, Frame& frame, void*) {
    const auto rowId = readParameter<int32_t>(frame);
    const std::string text = readString(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    ListRow* row = list ? list->findRow(rowId) : nullptr;
    if (!row)
        return;
    // The whole set of fields is replaced: a field that was set beyond those in the new text is
    // gone. The row's id, intData, objectData and selection are not touched.
    row->fields = list->splitRowText(text);
    // This comes last because a sort may move rows within rowList, after which the row pointer
    // could lead to a different row.
    list->resortIfAuto();
}

void deleteAllRows(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    if (UListWindow* list = listOf(object))
        list->deleteAllRows();
}

void setField(UObject* object, Frame& frame, void*) {
    const auto rowId = readParameter<int32_t>(frame);
    const auto position = readParameter<int32_t>(frame);
    const std::string text = readString(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    if (std::string* field = fieldToSet(list, rowId, position)) {
        *field = text;
        // fieldToSet gives null for a null list, so list needs no test of its own here. The text
        // is written first so that the sort sees the new value.
        list->resortIfAuto();
    }
}

void field(UObject* object, Frame& frame, void* result) {
    const auto rowId = readParameter<int32_t>(frame);
    const auto position = readParameter<int32_t>(frame);
    frame.endParameters();
    const std::string* text = fieldOf(listOf(object), rowId, position);
    // An empty string is the answer both for an empty field and for one that does not exist.
    storeResult(result, text ? *text : std::string());
}

void setFieldValue(UObject* object, Frame& frame, void*) {
    const auto rowId = readParameter<int32_t>(frame);
    const auto position = readParameter<int32_t>(frame);
    const auto value = readParameter<float>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    std::string* text = fieldToSet(list, rowId, position);
    if (!text)
        return;
    // A position may lie beyond the last column, since rows can hold more fields than there are
    // columns. column is then null and the value is written with %g, as it is for a column without
    // a format. Only the text is kept: under printf's rules %g turns 1234567 into 1.23457e+06, and
    // fieldValue would read that back as 1234570.
    const ListColumn* column = list->column(position);
    *text = formatValue(column && !column->format.empty() ? column->format : std::string("%g"), value);
}

void fieldValue(UObject* object, Frame& frame, void* result) {
    const auto rowId = readParameter<int32_t>(frame);
    const auto position = readParameter<int32_t>(frame);
    frame.endParameters();
    const std::string* text = fieldOf(listOf(object), rowId, position);
    // strtod takes the number at the start of the text and ignores the rest: "12 apples" gives 12,
    // while "apples" and an empty field give 0, the same as a missing field.
    storeResult(result, text ? static_cast<float>(std::strtod(text->c_str(), nullptr)) : 0.0f);
}

void rowCount(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    UListWindow* list = listOf(object);
    storeResult(result, list ? static_cast<int32_t>(list->rowList.size()) : int32_t{0});
}

// Only the delimiter property changes. Rows already in the list keep the fields they were split
// into.
void setDelimiter(UObject* object, Frame& frame, void*) {
    const std::string text = readString(frame);
    frame.endParameters();
    if (UListWindow* list = listOf(object))
        if (std::string* delimiter = listStringAt(*list, l::Delimiter))
            *delimiter = text;
}

// --- Columns ---

void setColumnCount(UObject* object, Frame& frame, void*) {
    const auto count = readParameter<int32_t>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    // A count that is too large is refused outright, while a negative one is taken as 0 below: -3
    // removes the columns, and listFieldLimit changes nothing.
    if (!list || count >= listFieldLimit)
        return;
    // Shrinking drops the settings of the columns cut off, and growing appends default ones. The
    // rows' fields stay, so text hidden by a smaller count shows again when the count is raised.
    // With no columns, drawnColumnWidths treats the list as one column of full width.
    list->columnList.resize(count < 0 ? 0u : static_cast<size_t>(count));
    // The preferred width is the sum of the column widths, so a changed column set can change the
    // size the list asks for.
    UWindow::askParentForReconfigure(list);
}

void columnCount(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    UListWindow* list = listOf(object);
    storeResult(result, list ? static_cast<int32_t>(list->columnList.size()) : int32_t{0});
}

void autoSizeColumns(UObject* object, Frame& frame, void*) {
    const bool keepWidths = readOptionalParameter<bool>(frame, false);
    frame.endParameters();
    UListWindow* list = listOf(object);
    if (!list)
        return;
    // A width of 0 marks a column as open, the same mark that drawnColumnWidths looks for. With
    // keepWidths the widths reach autoSizeColumns as they are.
    if (!keepWidths)
        for (ListColumn& column : list->columnList)
            column.width = 0.0f;
    list->autoSizeColumns();
    UWindow::askParentForReconfigure(list);
}

// A column setter: the index and one value; Reconfigure asks the parent to lay the list out again.
template <class T, T ListColumn::*Member, bool Reconfigure = false>
void setColumn(UObject* object, Frame& frame, void*) {
    const auto index = readParameter<int32_t>(frame);
    const T value = readParameter<T>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    ListColumn* column = list ? list->column(index) : nullptr;
    if (!column)
        return;
    column->*Member = value;
    // Of the setters registered below only the one for width asks for this, because
    // parentRequestedPreferredSize adds up the column widths.
    if constexpr (Reconfigure)
        UWindow::askParentForReconfigure(list);
}

template <class T, T ListColumn::*Member> void columnValue(UObject* object, Frame& frame, void* result) {
    const auto index = readParameter<int32_t>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    const ListColumn* column = list ? list->column(index) : nullptr;
    // Without a column the answer is the type's zero value: a width or alignment of 0, or a null
    // font.
    storeResult(result, column ? column->*Member : T{});
}

void setTitle(UObject* object, Frame& frame, void*) {
    const auto index = readParameter<int32_t>(frame);
    const std::string title = readString(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    if (ListColumn* column = list ? list->column(index) : nullptr)
        column->title = title;
}

void title(UObject* object, Frame& frame, void* result) {
    const auto index = readParameter<int32_t>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    const ListColumn* column = list ? list->column(index) : nullptr;
    storeResult(result, column ? column->title : std::string());
}

void setColour(UObject* object, Frame& frame, void*) {
    const auto index = readParameter<int32_t>(frame);
    const auto colour = readParameter<Color>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    if (ListColumn* column = list ? list->column(index) : nullptr) {
        column->colour = colour;
        // Drawing takes the column's colour only when this flag is set, and the window's TextColor
        // otherwise. Setting a colour, even the one already stored, therefore detaches the column
        // from later changes of TextColor.
        column->hasColour = 1;
    }
}

void colour(UObject* object, Frame& frame, void*) {
    const auto index = readParameter<int32_t>(frame);
    // The answer goes out through this second parameter and not through result, so the native
    // needs the place of the script's variable instead of a copy of its value.
    Color* out = vm::readInPlace<Color>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    // The stored colour is returned whether or not hasColour is set, so it may differ from what is
    // drawn. Without a column the variable is still written, with opaque white.
    const ListColumn* column = list ? list->column(index) : nullptr;
    *out = column ? column->colour : Color{255, 255, 255, 255};
}

void setTypeAndFormat(UObject* object, Frame& frame, void*) {
    const auto index = readParameter<int32_t>(frame);
    const auto type = readParameter<uint8_t>(frame);
    // An omitted format becomes an empty one and so replaces any earlier format; setFieldValue
    // then falls back to %g.
    const std::string format = parameterMissing(frame) ? std::string() : readString(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    if (ListColumn* column = list ? list->column(index) : nullptr) {
        // Field texts already in the rows are not formatted again. The new format counts from the
        // next setFieldValue on this column.
        column->type = type;
        column->format = format;
    }
}

void setHidden(UObject* object, Frame& frame, void*) {
    const auto index = readParameter<int32_t>(frame);
    // Called with the index alone, this hides the column. The width is left in place, so showing
    // the column later brings back its old size.
    const bool hidden = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    UListWindow* list = listOf(object);
    if (ListColumn* column = list ? list->column(index) : nullptr)
        column->hidden = hidden ? 1 : 0;
}

void hidden(UObject* object, Frame& frame, void* result) {
    const auto index = readParameter<int32_t>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    const ListColumn* column = list ? list->column(index) : nullptr;
    storeResult(result, column && column->hidden);
}

// --- Sorting ---

ListSortKey readSortKey(Frame& frame) {
    // The reads must keep this order, because each takes the next parameter from the frame:
    // column, then the descending flag, then the case flag. With both flags omitted the key is
    // ascending and ignores case.
    ListSortKey key;
    key.column = readParameter<int32_t>(frame);
    key.descending = readOptionalParameter<bool>(frame, false) ? 1 : 0;
    key.caseSensitive = readOptionalParameter<bool>(frame, false) ? 1 : 0;
    return key;
}

// 1780 (Replace) and 1781: one key as the only one, or appended as the least significant.
template <bool Replace> void addSortKey(UObject* object, Frame& frame, void*) {
    const ListSortKey key = readSortKey(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    if (!list)
        return;
    // With column 2 as the key, adding column 0 through 1781 gives the keys 2, 0, so column 0
    // decides only between rows equal in column 2. Through 1780 it leaves 0 alone.
    if (Replace)
        list->sortKeys.clear();
    // A column already among the keys is appended again and not merged; removeSortKey later drops
    // both entries.
    list->sortKeys.push_back(key);
    list->resortIfAuto();
}

void removeSortKey(UObject* object, Frame& frame, void*) {
    // This is a column index, not a position among the keys, and every key on that column goes.
    // The remaining keys keep their order and so their significance.
    const auto columnIndex = readParameter<int32_t>(frame);
    frame.endParameters();
    if (UListWindow* list = listOf(object))
        std::erase_if(list->sortKeys, [&](const ListSortKey& key) { return key.column == columnIndex; });
}

void clearSortKeys(UObject* object, Frame& frame, void*) {
    const bool restore = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    UListWindow* list = listOf(object);
    if (!list)
        return;
    list->sortKeys.clear();
    // With restore false only the keys go, and the rows stay in the order of the last sort.
    if (restore)
        list->restoreAddedOrder();
}

void resort(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    if (UListWindow* list = listOf(object))
        list->resortRows();
}

void setAutoSort(UObject* object, Frame& frame, void*) {
    const bool autoSort = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    UListWindow* list = listOf(object);
    if (!list)
        return;
    // The flag is stored before the sort. Turning it on sorts at once, since rows may have changed
    // while it was off; turning it off leaves the rows where they are.
    setBoolAt(*list, l::bAutoSort, autoSort);
    if (autoSort)
        list->resortRows();
}

} // namespace

// Each number ties a script native to its function, so it has to agree with the script's
// declaration, and the function must read its parameters in the declared order and types. The
// template instances are separate functions, each bound to one ListColumn member.
void registerListRowNatives() {
    registerNative(1720, &rowIdAt);
    registerNative(1721, &lineOfRow);
    registerNative(1722, &setIntData);
    registerNative(1723, &intData);
    registerNative(1724, &setObjectData);
    registerNative(1725, &objectData);
    registerNative(1730, &addRow);
    registerNative(1731, &deleteRow);
    registerNative(1732, &setRowText);
    registerNative(1733, &deleteAllRows);
    registerNative(1734, &setField);
    registerNative(1735, &field);
    registerNative(1736, &setFieldValue);
    registerNative(1737, &fieldValue);
    registerNative(1740, &rowCount);
    registerNative(1803, &setDelimiter);

    registerNative(1760, &setColumnCount);
    registerNative(1761, &columnCount);
    registerNative(1762, &autoSizeColumns);
    registerNative(1765, &setTitle);
    registerNative(1766, &title);
    registerNative(1767, &setColumn<float, &ListColumn::width, true>);
    registerNative(1768, &columnValue<float, &ListColumn::width>);
    registerNative(1769, &setColumn<uint8_t, &ListColumn::alignment>);
    registerNative(1770, &columnValue<uint8_t, &ListColumn::alignment>);
    registerNative(1771, &setColour);
    registerNative(1772, &colour);
    registerNative(1773, &setColumn<UObject*, &ListColumn::font>);
    registerNative(1774, &columnValue<UObject*, &ListColumn::font>);
    registerNative(1775, &setTypeAndFormat);
    // Only the type has a getter here; it is set together with the format through 1775.
    registerNative(1776, &columnValue<uint8_t, &ListColumn::type>);
    registerNative(1777, &setHidden);
    registerNative(1778, &hidden);

    registerNative(1780, &addSortKey<true>);
    registerNative(1781, &addSortKey<false>);
    registerNative(1782, &removeSortKey);
    registerNative(1783, &clearSortKeys);
    registerNative(1784, &resort);
    registerNative(1790, &setAutoSort);
    registerNative(1791, &getProperty<UListWindow, l::bAutoSort, bool>);
}

} // namespace hv::extension
