#pragma once

#include "extension/WindowResources.h"
#include "extension/widgets/UTextWindow.h"

#include <array>
#include <cstdint>

namespace hv::extension {

// Key codes of the input table that buttons answer to.
namespace buttonKeys {
inline constexpr uint8_t leftMouse = 1;
inline constexpr uint8_t rightMouse = 2;
inline constexpr uint8_t enter = 13;
inline constexpr uint8_t space = 32;
} // namespace buttonKeys

// A text window pressed with the mouse or activated from the keyboard, with a look per state (the index
// of buttonState: 0 normal, 1 pressed, 2 focused, 3 focused and pressed, 4 insensitive, 5 insensitive
// and pressed), optional repeat while held, and "ButtonActivated" sent up the tree.
class UButtonWindow : public UTextWindow {
public:
    static constexpr int stateCount = 6;

    // --- Native part ---
    std::array<Color, stateCount> tileColors{};
    std::array<Color, stateCount> textColors{};
    std::array<UObject*, stateCount> textures{};
    bool customTileColors = false;
    bool customTextColors = false;
    float repeatCountdown = 0.0f; // seconds to the next automatic activation

    // bIsSelectable, then the text window's defaults.
    void initWindow() override;
    void mouseMoved(float x, float y) override;
    bool mouseButtonPressed(float x, float y, uint8_t button, int32_t clickCount) override;
    bool mouseButtonReleased(float x, float y, uint8_t button, int32_t clickCount) override;
    bool virtualKeyPressed(uint8_t key, bool repeat) override;
    void draw(UObject* gc) override;
    // Auto-repeat while held inside, then the window's tick.
    void tick(float seconds) override;
    // The button was activated by the key: the click sound and "ButtonActivated" up the tree.
    virtual void activate(uint8_t key);

    int buttonState() const;
    // The state's texture, falling back to the pressed-or-not one, then to the normal one.
    UObject* stateTexture(int state) const;
    // The point lies on the button.
    bool contains(float x, float y) const;
    bool isFocused() const;

protected:
    void setPressed(bool pressed);
    bool isPressed() const;
};

// A button that flips an on/off state on activation and sends "ToggleChanged".
class UToggleWindow : public UButtonWindow {
public:
    // --- Native part ---
    bool toggleState = false;

    void mouseMoved(float x, float y) override;
    bool mouseButtonReleased(float x, float y, uint8_t button, int32_t clickCount) override;
    void activate(uint8_t key) override;

    // Changes the state with the sound and "ToggleChanged"; nothing for the current state.
    void setToggle(bool on);
    // State and look only.
    void setToggleQuietly(bool on);
};

// A toggle drawn as its text beside a check box image.
class UCheckboxWindow : public UToggleWindow {
public:
    void parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                      float& height) override;
    void draw(UObject* gc) override;

    // The box's drawn size: textureWidth and textureHeight when above 0, else the texture's.
    void boxSize(float& width, float& height) const;
    UObject* boxTexture() const;
};

} // namespace hv::extension
