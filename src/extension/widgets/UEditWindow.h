#pragma once

#include "extension/widgets/UTextWindow.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hv::extension {

struct TextRow;

// Moves of the insertion point (moveInsertionPoint), as the script class numbers them.
namespace editMoves {
inline constexpr uint8_t rowUp = 0;
inline constexpr uint8_t rowDown = 1;
inline constexpr uint8_t left = 2;
inline constexpr uint8_t right = 3;
inline constexpr uint8_t wordLeft = 4;
inline constexpr uint8_t wordRight = 5;
inline constexpr uint8_t rowStart = 6;
inline constexpr uint8_t rowEnd = 7;
inline constexpr uint8_t pageUp = 8;
inline constexpr uint8_t pageDown = 9;
inline constexpr uint8_t textStart = 10;
inline constexpr uint8_t textEnd = 11;
} // namespace editMoves

// An editable text field, single- or multi-line: an insertion point and a selection in Text (byte offsets),
// typed characters offered to the script's "FilterChar", an undo list of snapshots, a clipboard of its own
// and a blinking cursor. Changes go up the tree as "TextChanged", Enter in a single-line field as
// "EditActivated". Every other editing key is bound by the script class to the natives.
class UEditWindow : public ULargeTextWindow {
public:
    struct UndoState {
        std::vector<std::string> entries; // snapshots of Text, oldest first
        int32_t current = 0;              // the snapshot matching the text
        int32_t unchanged = 0;            // the snapshot that counts as unchanged; -1 for none
        std::string clipboard;
        double lastEditTime = 0.0; // GUI clock at the last edit or move; the blink counts from it
    };

    // --- Native part ---
    UndoState undo;

    // The field's defaults, the window's, then one snapshot of the text.
    void initWindow() override;
    // The script sees the press first; unanswered, it takes the focus and puts the insertion point there.
    bool mouseButtonPressed(float x, float y, uint8_t button, int32_t clickCount) override;
    // The script event, then the typed text inserted when editable.
    bool keyPressed(const std::string& text) override;
    // Enter plays its sound; an editable single-line field is activated by it.
    bool virtualKeyPressed(uint8_t key, bool repeat) override;
    void draw(UObject* gc) override;
    using UTextWindow::textChanged;
    // A native changed Text behind the field's back: the positions are clamped into it.
    void textChanged() override;

    // --- Editing (EditWindow.cpp) ---
    // Filters and inserts the text ("|n" a newline) over the selection, cut to maxSize; false when the
    // filter left nothing of a non-empty text. Does not look at bEditable.
    bool insertText(const std::string& text, bool withUndo, bool selectInserted);
    // The selection, or the character before (backward) or at the insertion point; nothing when not
    // editable.
    void deleteChar(bool backward, bool withUndo);
    // Removes the selected text; the positions become its lower end. No undo, no event.
    void deleteSelection();
    // Native 1550 on a field: the whole text replaced through insertText, the insertion point at 0.
    void replaceText(const std::string& text);
    std::string selectedText() const;
    // insertPos, selectStart and selectEnd into [0, length].
    void clampPositions();
    // The character as the field takes it: upper-cased when asked, then past the script's "FilterChar";
    // false when refused. A character emptied by the script becomes 0.
    bool filterChar(char& character);

    // --- Undo (EditWindowUndo.cpp) ---
    void pushUndo();
    void resetUndo();
    void undoStep();
    void redoStep();
    // The text counts as changed: its snapshot is not the unchanged one.
    bool isChanged() const;

    // --- Insertion point and rows (EditWindowRows.cpp) ---
    // Moves the point, keeping the selection's anchor when extending.
    void setInsertionPoint(int64_t position, bool extendSelection);
    void moveInsertionPoint(uint8_t move, bool extendSelection);
    using ULargeTextWindow::layoutRows;
    // The rows of Text: wrapped at the inner width only in a word-wrapping multi-line field.
    std::vector<TextRow> layoutRows() const;
    // The last row starting at or before the position; 0 without rows.
    static size_t rowOfPosition(const std::vector<TextRow>& rows, int64_t position);
    // A row's first position, and its last: the next row's first - 1, or the text length.
    static int64_t rowStart(const std::vector<TextRow>& rows, size_t row);
    int64_t rowEnd(const std::vector<TextRow>& rows, size_t row) const;
    // The width of the row's characters before the position, without metacharacters.
    float xOfPosition(const std::vector<TextRow>& rows, int64_t position) const;
    // The position in the row nearest to the x offset, by half character widths.
    int64_t positionAtX(const std::vector<TextRow>& rows, size_t row, float x) const;
    // The row at y, in window units, clamped to the rows (0 without any).
    size_t rowAtY(const std::vector<TextRow>& rows, float y) const;

    // --- Drawing (EditWindowDrawing.cpp) ---
    // Whether the blinking cursor is on at this GUI clock.
    bool cursorBlinkOn() const;

    bool isEditable() const;
    bool isSingleLine() const;
    int64_t textLength() const;

private:
    // "TextChanged" to the field, then up the tree until a window answers true.
    void sendTextChanged();
    // After an edit: the blink restarts, the parent lays out again and the change is announced.
    void finishEdit();
    void setPositions(int64_t insert, int64_t start, int64_t end);
};

} // namespace hv::extension
