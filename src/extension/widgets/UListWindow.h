#pragma once

#include "extension/UWindow.h"
#include "extension/WindowResources.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hv::extension {

enum class ListAlignment : uint8_t { Left = 0, Centre = 1, Right = 2 };
enum class ListColumnType : uint8_t { Text = 0, Number = 1, Time = 2 };
enum class ListMove : uint8_t { Up = 0, Down = 1, PageUp = 2, PageDown = 3, Home = 4, End = 5 };

// One row: its fixed id, its text fields by column position and what the script keeps with it.
struct ListRow {
    int32_t id = 0;
    std::vector<std::string> fields;
    int32_t intData = 0;
    UObject* objectData = nullptr;
    uint8_t selected = 0;
};

// How the fields at one column position are typed, placed, coloured and sized.
struct ListColumn {
    uint8_t alignment = 0; // ListAlignment
    Color colour{255, 255, 255, 255};
    uint8_t hasColour = 0;
    UObject* font = nullptr; // none: the window's normalFont
    std::string title;
    uint8_t type = 0; // ListColumnType; above 2 compares as text
    std::string format;
    float width = 0.0f; // 0 or less shares the free width
    uint8_t hidden = 0;
};

struct ListSortKey {
    int32_t column = 0; // negative compares column 0
    uint8_t descending = 0;
    uint8_t caseSensitive = 0;
};

// Field positions and column counts from scripts are refused from here on: a script int would otherwise
// ask for billions of strings.
inline constexpr int32_t listFieldLimit = 65536;

// The multi-column list: rows with ids that never change, kept in display order (a row's position is its
// line), typed columns, stable sorting by several keys, selection by mouse, keys and typed text, drawing.
class UListWindow : public UWindow {
public:
    // --- Native part ---
    std::vector<ListColumn> columnList;
    std::vector<ListRow> rowList;
    std::vector<ListSortKey> sortKeys; // most significant first
    int32_t nextRowId = 1;             // never reset
    uint8_t inSelectionEvent = 0;
    Color selectedTextColor{0, 0, 0, 255};
    float cellInsetX = 3.0f;
    float cellInsetY = 1.0f;

    // The list's defaults, then the window's; the default text font when the script left normalFont none.
    void initWindow() override;
    void visibilityChanged(bool shown) override;
    bool mouseButtonPressed(float x, float y, uint8_t button, int32_t clickCount) override;
    bool keyPressed(const std::string& text) override;
    bool virtualKeyPressed(uint8_t key, bool repeat) override;
    void tick(float seconds) override;
    void parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) override;
    void parentRequestedGranularity(float& horizontal, float& vertical) override;
    void draw(UObject* gc) override;

    // --- Rows, columns and sorting (ListWindowRows.cpp, ListWindowSorting.cpp) ---
    // The fields of a row text, split at every whole Delimiter (";" when empty); the rest is always a field.
    std::vector<std::string> splitRowText(std::string_view text) const;
    // a sorts before b under the sort keys.
    bool compareRows(const ListRow& a, const ListRow& b) const;
    // Stable sort by the keys; the focus row keeps the focus.
    void resortRows();
    // Ascending ids: the order the rows were added in.
    void restoreAddedOrder();
    void autoSizeColumns();
    // The row's line, -1 for an id no row has.
    int32_t lineOf(int32_t rowId) const;
    ListRow* findRow(int32_t rowId);
    bool isLine(int64_t line) const;
    ListColumn* column(int32_t index);
    int32_t addRow(std::string_view text, int32_t intData);
    void deleteRow(int32_t rowId);
    void deleteAllRows();
    // Counts the selected rows into numSelected.
    int32_t recountSelected();
    void resortIfAuto();

    // --- Selection, focus and input (ListWindowSelection.cpp, ListWindowInput.cpp) ---
    float rowHeight() const;
    // Whole rows in the visible height (the clip window parent's, else the list's own), held to the int range.
    int32_t pageRows() const;
    void setFocusLine(int32_t line, bool show);
    void selectRowById(int32_t rowId, bool select, bool clearOthers);
    void moveFocus(uint8_t move, bool select, bool clearOthers);
    // Native 1744: from anchorLine to the row; the focus moves there unshown.
    void selectRange(int32_t rowId, bool clearOthers, bool toggle);
    void sendSelectionChanged();
    void sendSelectionChangedUnlessNested();
    void activateRow(int32_t rowId);
    // True when any flag changed.
    bool setAllSelected(bool selected);

    // --- Layout and drawing (ListWindowDrawing.cpp) ---
    // The width each column is drawn with; one column as wide as the window when there are none.
    std::vector<float> drawnColumnWidths() const;

    // --- Script properties ---
    ScriptProperty<int32_t> focusLine();
    ScriptProperty<int32_t> anchorLine();
    int32_t focusLine() const;
    int32_t anchorLine() const;
    std::string delimiter() const;
    int32_t focusRowId() const;
};

// The list natives 1720-1812.
void registerListWindowNatives();
// The registrars it calls: rows, columns and sorting; selection and input; drawing settings.
void registerListRowNatives();
void registerListSelectionNatives();
void registerListDrawingNatives();

// A script string property by its bound offset; null when the block does not hold it.
std::string* listStringAt(UObject& object, std::uint64_t offset);

} // namespace hv::extension
