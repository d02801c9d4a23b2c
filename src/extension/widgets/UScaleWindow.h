#pragma once

#include "extension/UWindow.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hv::extension {

// Kinds of stepPosition: to the first or last position, by one, by thumbStep, by a page.
namespace scaleStep {
inline constexpr uint8_t first = 0;
inline constexpr uint8_t last = 1;
inline constexpr uint8_t back = 2;
inline constexpr uint8_t forward = 3;
inline constexpr uint8_t stepBack = 4;
inline constexpr uint8_t stepForward = 5;
inline constexpr uint8_t pageBack = 6;
inline constexpr uint8_t pageForward = 7;
} // namespace scaleStep

// The ticks a draw visits: positions first <= i < end.
struct TickRange {
    int64_t first = 0;
    int64_t end = 0;
};

// A slider: a bar with optional ticks and a thumb marking one of numPositions positions (N). In span mode
// (bSpanThumb) the thumb covers spanRange positions (S) and is as long as that share of the track, which
// makes the scale a scrollbar. Positions are script ints: the arithmetic on them is done in 64 bits and
// every stored position is held within [0, lastPosition] and the int range.
class UScaleWindow : public UWindow {
public:
    // --- Native part ---
    std::vector<std::string> enumText; // entry i is the text of position i
    float dragOffset = 0.0f;           // grab point's distance from the thumb's centre during a drag

    // Entries of enumText a script may ask for; a larger index is ignored like a negative one.
    static constexpr int32_t maxEnumEntries = 65536;

    // The scale defaults, then the window's.
    void initWindow() override;
    // Margins around the largest of bar, thumb and tick; both sizes are written, no script event.
    void parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                      float& height) override;
    // layoutScale, then the script event.
    void configurationChanged() override;
    void mouseMoved(float x, float y) override;
    bool mouseButtonPressed(float x, float y, uint8_t button, int32_t clickCount) override;
    bool mouseButtonReleased(float x, float y, uint8_t button, int32_t clickCount) override;
    bool virtualKeyPressed(uint8_t key, bool repeat) override;
    void draw(UObject* gc) override;

    // --- Positions (ScaleWindow.cpp) ---
    bool isVertical() const;
    bool spanMode() const;
    int32_t positionCount() const; // N
    int32_t position() const;      // P
    int32_t span() const;          // S
    // max(0, N - S) in span mode, else max(0, N - 1); beyond the int range for a negative S.
    int64_t lastPosition() const;
    // min(p, lastPosition), at least 0: always a valid int.
    int32_t clampPosition(int64_t p) const;
    // The value of position p between fromValue and toValue.
    float positionValue(int64_t p) const;
    // The enumText entry of P when it has one, else its value through valueFmt ("%d" when empty).
    std::string valueText() const;

    // The scroll area's way of following its clip window.
    void setTickPosition(int64_t p, bool force, bool final);
    // The scroll area's way of sizing a scrollbar: S = max(1, span), N = n.
    void setSpanAndPositions(int32_t span, int32_t n);
    void setPositionFromUser(int64_t p, bool final, bool notify);
    // One of the scaleStep kinds; always the click sound and a final position event.
    void stepPosition(uint8_t kind);
    // Native 1636: N = n (1 when not above 0).
    void setPositionCount(int32_t n);
    // Native 1638: span mode on with S = span for span > 0, off otherwise.
    void setSpan(int32_t span);

    // ScalePositionChanged outside span mode, ScaleRangeChanged in it, bubbled.
    void notifyPositionChanged(bool final);
    // ScaleAttributesChanged, bubbled, while the scale is effectively visible.
    void notifyAttributesChanged();
    // When the parent is a scale manager, its updateValueField.
    void refreshManager();

    // --- Geometry (ScaleGeometry.cpp) ---
    // The track coordinate of position p.
    float positionToCoord(int64_t p) const;
    // The bar, the track's ends, the thumb and the ticks for the window's size.
    void layoutScale();
    // The thumb's size and place for P.
    void updateGeometry();
    // The position under the pointer, allowing for dragOffset.
    int32_t positionFromMouse(float x, float y) const;
    // The thumb's place and length along the axis.
    float thumbStart() const;
    float thumbLength() const;

    // --- Drawing (ScaleWindowDrawing.cpp) ---
    TickRange tickRange() const;

private:
    void drawPart(UObject* gc, UObject* texture, bool repeat, uint8_t style, const Color& colour, float x,
                  float y, float w, float h, float border, const Color& borderColour, UObject* preCap,
                  UObject* postCap);
    void drawTicks(UObject* gc);
    void storePosition(int32_t p);
    // After the positions or span changed: a position now out of range moves back into it and is reported.
    void keepPositionInRange();
};

// A size, or the texture's along that dimension when the size is not above 0 (0 without a texture).
float sizeOrTextureWidth(float size, UObject* texture);
float sizeOrTextureHeight(float size, UObject* texture);

// The events of a scale, to the window and then to each ancestor until one answers true.
bool bubbleScalePositionChanged(UWindow* window, UObject* scale, int32_t position, float value, bool final);
bool bubbleScaleRangeChanged(UWindow* window, UObject* scale, int32_t from, int32_t to, float fromValue,
                             float toValue, bool final);
bool bubbleScaleAttributesChanged(UWindow* window, UObject* scale, int32_t position, int32_t span,
                                  int32_t count);

} // namespace hv::extension
