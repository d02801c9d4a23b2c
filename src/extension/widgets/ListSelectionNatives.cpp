// The list natives on selection, focus, hot keys, multiple selection, paging and sounds.
#include "extension/WindowNativeSupport.h"
#include "extension/WindowSounds.h"
#include "extension/widgets/UListWindow.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace l = offsets::ListWindow;

namespace {

using vm::readParameter;
using vm::storeResult;

UListWindow* listOf(UObject* object) {
    return ownWindow<UListWindow>(object);
}

void countSelected(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    UListWindow* list = listOf(object);
    // The rows are counted again for the answer instead of relying on an earlier count, since row
    // flags are also written directly, as in selectRow.
    storeResult(result, list ? list->recountSelected() : int32_t{0});
}

void selectRow(UObject* object, Frame& frame, void*) {
    const auto rowId = readParameter<int32_t>(frame);
    const bool selected = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    UListWindow* list = listOf(object);
    if (!list)
        return;
    // bMultiSelect is not consulted, so a script can select several rows even where clicks and
    // keys would keep just one. The focus and anchor lines are not changed here.
    if (ListRow* row = list->findRow(rowId))
        row->selected = selected ? 1 : 0;
    // The flag was written straight into the row, so the count must be brought up to date
    // afterwards. This also runs for an unknown id, where nothing changed.
    list->recountSelected();
}

void selectAll(UObject* object, Frame& frame, void*) {
    const bool selected = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    if (UListWindow* list = listOf(object)) {
        list->setAllSelected(selected);
        list->recountSelected();
    }
}

void selectRange(UObject* object, Frame& frame, void*) {
    const auto rowId = readParameter<int32_t>(frame);
    const bool clearOthers = readOptionalParameter<bool>(frame, true);
    const bool toggle = readOptionalParameter<bool>(frame, false);
    // The value is not used, but the parameter still has to be read so that the frame stands at
    // the end of the list when endParameters is called.
    readOptionalParameter<bool>(frame, false);
    frame.endParameters();
    if (UListWindow* list = listOf(object))
        list->selectRange(rowId, clearOthers, toggle);
}

void toggleRow(UObject* object, Frame& frame, void*) {
    const auto rowId = readParameter<int32_t>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    if (!list)
        return;
    // Unlike a click with Control held, this does not move the anchor line.
    if (ListRow* row = list->findRow(rowId))
        row->selected = !row->selected;
    list->recountSelected();
}

void isSelected(UObject* object, Frame& frame, void* result) {
    const auto rowId = readParameter<int32_t>(frame);
    frame.endParameters();
    UListWindow* list = listOf(object);
    const ListRow* row = list ? list->findRow(rowId) : nullptr;
    storeResult(result, row && row->selected);
}

void selectedRow(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    UListWindow* list = listOf(object);
    int32_t id = 0;
    if (list) {
        const int32_t focus = list->focusLine();
        if (list->isLine(focus) && list->rowList[static_cast<size_t>(focus)].selected) {
            id = list->rowList[static_cast<size_t>(focus)].id;
        } else {
            for (const ListRow& row : list->rowList)
                if (row.selected) {
                    id = row.id;
                    break;
                }
        }
    }
    storeResult(result, id);
}

void moveFocus(UObject* object, Frame& frame, void*) {
    // The byte is handed on as it is. virtualKeyPressed passes ListMove values to the same method,
    // so the script's numbers must match that enum.
    const auto move = readParameter<uint8_t>(frame);
    const bool select = readOptionalParameter<bool>(frame, true);
    const bool clearOthers = readOptionalParameter<bool>(frame, true);
    readOptionalParameter<bool>(frame, false);
    frame.endParameters();
    UListWindow* list = listOf(object);
    if (!list)
        return;
    list->moveFocus(move, select, clearOthers);
    // Sent even when the list is empty or nothing moved.
    list->sendSelectionChangedUnlessNested();
}

void selectById(UObject* object, Frame& frame, void*) {
    const auto rowId = readParameter<int32_t>(frame);
    const bool select = readOptionalParameter<bool>(frame, true);
    const bool clearOthers = readOptionalParameter<bool>(frame, true);
    readOptionalParameter<bool>(frame, false);
    frame.endParameters();
    if (UListWindow* list = listOf(object))
        list->selectRowById(rowId, select, clearOthers);
}

void focusRow(UObject* object, Frame& frame, void*) {
    const auto rowId = readParameter<int32_t>(frame);
    const bool show = readOptionalParameter<bool>(frame, true);
    const bool setAnchor = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    UListWindow* list = listOf(object);
    // Focus and anchor are kept as line numbers, so the id is translated first. The value -1
    // covers both a missing list and an unknown id, which is why list needs no further test below.
    const int32_t line = list ? list->lineOf(rowId) : -1;
    if (line < 0)
        return;
    list->setFocusLine(line, show);
    // The anchor is the fixed end of the range for a Shift click. With setAnchor false the focus
    // moves while that end stays where it was.
    if (setAnchor)
        list->anchorLine() = line;
}

void focusRowId(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    UListWindow* list = listOf(object);
    storeResult(result, list ? list->focusRowId() : int32_t{0});
}

void pageSize(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    UListWindow* list = listOf(object);
    storeResult(result, list ? list->pageRows() : int32_t{0});
}

void showFocusRow(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    // The focus is set to the line it is already on, just for the second argument, which asks for
    // the line to be shown.
    if (UListWindow* list = listOf(object))
        list->setFocusLine(list->focusLine(), true);
}

void setSounds(UObject* object, Frame& frame, void*) {
    UObject* activate = nullptr;
    UObject* move = nullptr;
    // The given flags tell an omitted sound from a null one: omitting it leaves the stored sound
    // alone, while passing null overwrites it with null. The move sound can thus be changed
    // without touching the activate sound.
    const bool activateGiven = readOptionalParameterGiven(frame, activate);
    const bool moveGiven = readOptionalParameterGiven(frame, move);
    frame.endParameters();
    UListWindow* list = listOf(object);
    if (!list)
        return;
    if (activateGiven)
        setScriptValueAt(*list, l::ActivateSound, activate);
    if (moveGiven)
        setScriptValueAt(*list, l::moveSound, move);
}

void playListSound(UObject* object, Frame& frame, void*) {
    auto* sound = readParameter<UObject*>(frame);
    const float volume = readOptionalParameter<float>(frame, 1.0f);
    const float pitch = readOptionalParameter<float>(frame, 1.0f);
    frame.endParameters();
    playWindowSound(listOf(object), sound, volume, pitch);
}

} // namespace

// These numbers share one range with those of registerListRowNatives and interleave with them:
// 1785 and 1786 follow that function's 1784. A new number has to be free in both.
void registerListSelectionNatives() {
    registerNative(1741, &countSelected);
    registerNative(1742, &selectRow);
    registerNative(1743, &selectAll);
    registerNative(1744, &selectRange);
    registerNative(1745, &toggleRow);
    registerNative(1746, &isSelected);
    registerNative(1747, &selectedRow);
    registerNative(1750, &moveFocus);
    registerNative(1751, &selectById);
    registerNative(1755, &focusRow);
    registerNative(1756, &focusRowId);
    registerNative(1785, &setFlagOrTrue<UListWindow, l::bHotKeys>);
    // keyPressed reads a negative column as 0 and passes over rows that have no field at the
    // column.
    registerNative(1786, &setProperty<UListWindow, l::hotKeyCol, int32_t>);
    registerNative(1794, &setFlagOrTrue<UListWindow, l::bMultiSelect>);
    registerNative(1795, &getProperty<UListWindow, l::bMultiSelect, bool>);
    registerNative(1802, &pageSize);
    registerNative(1810, &showFocusRow);
    registerNative(1811, &setSounds);
    registerNative(1812, &playListSound);
}

} // namespace hv::extension
