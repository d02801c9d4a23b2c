/*
 * Gives typed access to window fields stored at script offsets, and answers questions about the
 * tree by climbing parent links. Links pass through a checked cast, so a reference to anything but
 * a window ends a walk just as null does. Visibility, position and modal lookups begin at the
 * window itself, while the pawn lookup first finds the root. The climbs stop at maxTreeDepth,
 * which keeps a cyclic parent chain from hanging them.
 */
#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "extension/WindowSounds.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace o = offsets::Window;
namespace r = offsets::RootWindow;

namespace {

UWindow* linkedWindow(const UWindow& window, std::uint64_t offset) {
    return anyWindow(scriptValueAt<UObject*>(window, offset));
}

} // namespace

UWindow* anyWindow(UObject* object) {
    return dynamic_cast<UWindow*>(object);
}

// Null, an object that is not a window and a window marked pendingKill all give null, so callers
// need one test only.
UWindow* liveWindow(UObject* object) {
    UWindow* window = anyWindow(object);
    return window && !window->pendingKill ? window : nullptr;
}

UWindow* UWindow::parentWindow() const {
    return linkedWindow(*this, o::parentOwner);
}
UWindow* UWindow::firstChildWindow() const {
    return linkedWindow(*this, o::firstChild);
}
UWindow* UWindow::lastChildWindow() const {
    return linkedWindow(*this, o::lastChild);
}
UWindow* UWindow::nextSiblingWindow() const {
    return linkedWindow(*this, o::nextSibling);
}
UWindow* UWindow::prevSiblingWindow() const {
    return linkedWindow(*this, o::prevSibling);
}
bool UWindow::isVisible() const {
    return scriptBoolAt(*this, o::bIsVisible);
}
bool UWindow::isSensitive() const {
    return scriptBoolAt(*this, o::bIsSensitive);
}
bool UWindow::isSelectable() const {
    return scriptBoolAt(*this, o::bIsSelectable);
}

// On a non-const window the accessor returns a property bound to the object and offset; the const
// overload below reads the plain float.
ScriptProperty<float> UWindow::x() {
    return {*this, o::X};
}
ScriptProperty<float> UWindow::y() {
    return {*this, o::Y};
}
ScriptProperty<float> UWindow::width() {
    return {*this, o::Width};
}
ScriptProperty<float> UWindow::height() {
    return {*this, o::Height};
}
float UWindow::x() const {
    return scriptValueAt<float>(*this, o::X);
}
float UWindow::y() const {
    return scriptValueAt<float>(*this, o::Y);
}
float UWindow::width() const {
    return scriptValueAt<float>(*this, o::Width);
}
float UWindow::height() const {
    return scriptValueAt<float>(*this, o::Height);
}

ScriptProperty<float> URootWindow::mouseX() {
    return {*this, r::MouseX};
}
ScriptProperty<float> URootWindow::mouseY() {
    return {*this, r::MouseY};
}
float URootWindow::mouseX() const {
    return scriptValueAt<float>(*this, r::MouseX);
}
float URootWindow::mouseY() const {
    return scriptValueAt<float>(*this, r::MouseY);
}

std::array<ScriptProperty<UObject*>, 5> moveCursorRefs(URootWindow& root) {
    return {{{root, r::DefaultMoveCursor},
             {root, r::defaultHorizontalMoveCursor},
             {root, r::defaultVerticalMoveCursor},
             {root, r::defaultTopLeftMoveCursor},
             {root, r::defaultTopRightMoveCursor}}};
}

// Goes through the coordinates above both trees: with `from` at 100 and `to` at 30, x = 5 becomes
// 5 + 100 - 30 = 75. A null window counts as position 0, so null for `to` yields absolute
// coordinates.
void convertCoordinates(const UWindow* from, const UWindow* to, float x, float y, float& outX, float& outY) {
    float fromX = 0.0f;
    float fromY = 0.0f;
    float toX = 0.0f;
    float toY = 0.0f;
    if (from)
        from->absolutePosition(fromX, fromY);
    if (to)
        to->absolutePosition(toX, toY);
    outX = x + fromX - toX;
    outY = y + fromY - toY;
}

// One hidden ancestor is enough to answer false, even when the window's own flag is set.
bool UWindow::isEffectivelyVisible() const {
    const UWindow* window = this;
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow())
        if (!window->isVisible())
            return false;
    return true;
}

// Asks for no new layout, unlike the script native that sets both fonts, so a caller whose sizes
// depend on the font must request one.
void UWindow::setFonts(UObject* font) {
    setScriptValueAt(*this, o::normalFont, font);
    setScriptValueAt(*this, o::boldFont, font);
}

// Sums the layout offsets from this window up to and including the top one, so the root's own
// offset is part of the result.
void UWindow::absolutePosition(float& outX, float& outY) const {
    outX = 0.0f;
    outY = 0.0f;
    const UWindow* window = this;
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow()) {
        outX += window->layoutX;
        outY += window->layoutY;
    }
}

// Null when the topmost window is not a root, as in a detached subtree; callers have to test for
// it.
URootWindow* UWindow::rootWindow() const {
    const UWindow* top = this;
    for (int depth = 0; depth < maxTreeDepth; ++depth) {
        const UWindow* parent = top->parentWindow();
        if (!parent)
            break;
        top = parent;
    }
    return dynamic_cast<URootWindow*>(const_cast<UWindow*>(top));
}

UObject* UWindow::playerPawn() const {
    const URootWindow* root = rootWindow();
    return root ? scriptValueAt<UObject*>(*root, offsets::RootWindow::parentPawn) : nullptr;
}

// The nearest modal window wins, and a modal window returns itself rather than an outer one.
UModalWindow* UWindow::modalWindow() const {
    const UWindow* window = this;
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow())
        if (auto* modal = dynamic_cast<const UModalWindow*>(window))
            return const_cast<UModalWindow*>(modal);
    return nullptr;
}

// A volume of zero or less reads as 1, so a window cannot be silenced by setting its volume to 0.
float UWindow::soundVolume() const {
    const float volume = scriptValueAt<float>(*this, o::SoundVolume);
    return volume > 0.0f ? volume : 1.0f;
}

void UWindow::playSound(UObject* sound) {
    playWindowSound(this, sound, soundVolume(), 1.0f);
}

} // namespace hv::extension
