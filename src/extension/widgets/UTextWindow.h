#pragma once

#include "extension/UWindow.h"

#include <string>
#include <vector>

namespace hv::extension {

struct TextRow;

// A window showing its Text inside margins, word-wrapped and aligned, sized to that text. The base of
// every text widget; all its state is script properties.
class UTextWindow : public UWindow {
public:
    // The text defaults, then the window's.
    void initWindow() override;
    // Sized to the text, to an empty window's Background, or by the script; never narrower than MinWidth
    // when the width is open.
    void parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                      float& height) override;
    // One unit across, a line down, unless the script says otherwise.
    void parentRequestedGranularity(float& horizontal, float& vertical) override;
    void draw(UObject* gc) override;

    using UWindow::textChanged;
    // A native replaced or extended the text; the parent is asked to lay out again afterwards.
    virtual void textChanged();

    // The size of the text at the wrap width (0: no wrapping).
    void measureText(float wrapWidth, float& width, float& height) const;
    // Bounds an open height by minLines and MaxLines, in text lines; both bounds compare with the height
    // that came in.
    void clampHeightToLines(bool heightGiven, float& height) const;
    // acceleratorKey from the text's "|&" mark, when the text is the accelerator; the modal window above
    // then rebuilds its table.
    void updateAccelerator();
    // The Text property itself; null when the property block does not hold it.
    std::string* text();
    std::string textValue() const;
    // The height of one text line: the font's and the line spacing.
    float lineHeight() const;

protected:
    // Every text property InitWindow sets, before the window's own defaults.
    void setTextDefaults();
};

// A text window for long texts: laid out into rows, drawn row by row with vSpace between them.
class ULargeTextWindow : public UTextWindow {
public:
    // vSpace first, then the text window's; the text is no accelerator.
    void initWindow() override;
    // A row pitch down.
    void parentRequestedGranularity(float& horizontal, float& vertical) override;
    void draw(UObject* gc) override;

    // The rows of the text at the wrap width, or unwrapped without bWordWrap.
    std::vector<TextRow> layoutRows(float wrapWidth) const;
    // Every row is as high as the font, at least 1.
    float rowHeight() const;
    float rowPitch() const;
    // n rows and the space between them.
    float blockHeight(size_t rows) const;
};

} // namespace hv::extension
