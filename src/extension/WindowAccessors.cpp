#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "extension/WindowSounds.h"
#include "vm/Offsets.h"
#include "vm/procedural/ScriptValues.h"

namespace hv::extension {

namespace o = offsets::Window;

namespace {

UWindow* linkedWindow(const UWindow& window, std::uint64_t offset) {
    return anyWindow(scriptValueAt<UObject*>(window, offset));
}

} // namespace

UWindow* anyWindow(UObject* object) {
    return dynamic_cast<UWindow*>(object);
}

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

bool UWindow::isEffectivelyVisible() const {
    const UWindow* window = this;
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow())
        if (!window->isVisible())
            return false;
    return true;
}

void UWindow::setFonts(UObject* font) {
    setScriptValueAt(*this, o::normalFont, font);
    setScriptValueAt(*this, o::boldFont, font);
}

void UWindow::absolutePosition(float& outX, float& outY) const {
    outX = 0.0f;
    outY = 0.0f;
    const UWindow* window = this;
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow()) {
        outX += window->layoutX;
        outY += window->layoutY;
    }
}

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

UModalWindow* UWindow::modalWindow() const {
    const UWindow* window = this;
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow())
        if (auto* modal = dynamic_cast<const UModalWindow*>(window))
            return const_cast<UModalWindow*>(modal);
    return nullptr;
}

float UWindow::soundVolume() const {
    const float volume = scriptValueAt<float>(*this, o::SoundVolume);
    return volume > 0.0f ? volume : 1.0f;
}

void UWindow::playSound(UObject* sound) {
    playWindowSound(this, sound, soundVolume(), 1.0f);
}

} // namespace hv::extension
