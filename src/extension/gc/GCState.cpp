/*
 * Keeps the drawing state of a graphics context and saves, restores, copies and clears it.
 * Settings that scripts see are written into the property block by offset, while the origin,
 * margins, clip rectangle and stacks are plain members. A save puts one entry on both savedStates
 * and clipStack, and a restore takes the same number off both. A clip pushed after a save must
 * therefore be popped before the matching restore, or the restore brings back the wrong rectangle.
 */
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "extension/ExtensionState.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "extension/VirtualScreen.h"
#include "extension/gc/UGC.h"
#include "package/ObjectSystem.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>

namespace hv::extension {

namespace g = offsets::GC;

namespace {

void setBool(UObject& object, std::uint64_t offset, bool value) {
    setScriptValueAt(object, offset, uint32_t{value ? 1u : 0u});
}

// The layout both blocks can be copied through: the GC's class, or the nearest super class of it that the
// source is one of, when both blocks hold all of it.
const UStruct* sharedLayout(const UObject& target, const UObject& source) {
    // Walking up from the target's own class makes the first match the most derived class both
    // share. If that layout does not fit both blocks the answer is null; no higher class is tried.
    for (const UClass* cls = target.objectClass; cls; cls = cls->superClass())
        if (source.isA(cls))
            return cls->size <= target.propertyBlockSize && cls->size <= source.propertyBlockSize &&
                           target.propertyBlock && source.propertyBlock
                       ? cls
                       : nullptr;
    return nullptr;
}

} // namespace

// Before the objects go: saved states hold values that their classes destroy, and the GUI state names
// objects by address.
void forgetWindowObjects() {
    for (UObject* object : allObjects())
        if (auto* gc = dynamic_cast<UGC*>(object))
            gc->savedStates.clear();
    // With rootGC null, the next call of rootGC() creates the object again instead of returning an
    // old address.
    GuiState& state = guiState();
    state.root = nullptr;
    state.rootGC = nullptr;
    state.windowGC = nullptr;
    state.textFont = KeptObject();
    state.underlineTexture = KeptObject();
}

// A move empties `block` but only copies `layout`, so a moved-from state still names a layout.
// That is why the destructor tests both.
UGC::SavedState::SavedState(SavedState&&) noexcept = default;
UGC::SavedState& UGC::SavedState::operator=(SavedState&&) noexcept = default;

UGC::SavedState::~SavedState() {
    // The values must be destroyed here, because the unique_ptr frees only the bytes, after this
    // body has run.
    if (layout && block)
        layout->destroyStruct(block.get());
}

// savedStates is destroyed after this body, so a null layout set here makes each SavedState
// destructor skip destroyStruct and free only its bytes.
UGC::~UGC() {
    // The object system frees every property block before it deletes any object, classes included: once
    // this GC's block is gone its class may be too, and the saved copies go without their values. The
    // reset step below drops saved states while the classes still stand.
    if (!propertyBlock)
        for (SavedState& state : savedStates)
            state.layout = nullptr;
}

// Writes the defaults first and then lets the window override some of them, so a null window
// leaves the defaults, no fonts and no margins.
void UGC::resetFromWindow(UWindow* window, float x, float y) {
    setScriptValueAt(*this, g::HAlign, uint8_t{0});
    setScriptValueAt(*this, g::VAlign, uint8_t{0});
    setScriptValueAt(*this, g::PolyFlags, int32_t{0});
    setScriptValueAt(*this, g::textPolyFlags, int32_t{0});
    setScriptValueAt(*this, g::Style, uint8_t{1});
    setBool(*this, g::bDrawEnabled, true);
    for (std::uint64_t flag : {g::bMasked, g::bModulated, g::bTranslucent, g::bSmoothed, g::bTextTranslucent})
        setBool(*this, flag, false);
    setBool(*this, g::bWordWrap, true);
    setBool(*this, g::bParseMetachars, true);
    setScriptValueAt(*this, g::baselineOffset, 2.0f);
    setScriptValueAt(*this, g::underlineHeight, 1.0f);
    setScriptValueAt(*this, g::textVSpacing, 1.0f);
    setScriptValueAt(*this, g::TextColor, Color{0, 255, 0, 255});
    setScriptValueAt(*this, g::tileColor, Color{255, 255, 255, 255});
    setFonts(nullptr, nullptr);
    specialText = 0;
    if (window) {
        namespace w = offsets::Window;
        specialText = scriptBoolAt(*window, w::bSpecialText) ? 1 : 0;
        // With a window, parsing follows its special-text flag; the default of true set above
        // holds only when there is no window.
        setBool(*this, g::bParseMetachars, specialText != 0);
        setBool(*this, g::bTextTranslucent, scriptBoolAt(*window, w::bTextTranslucent));
        setScriptValueAt(*this, g::baselineOffset, window->baselineOffset);
        setScriptValueAt(*this, g::underlineHeight, window->underlineHeight);
        setFonts(scriptValueAt<UObject*>(*window, w::normalFont), scriptValueAt<UObject*>(*window, w::boldFont));
        setScriptValueAt(*this, g::TextColor, scriptValueAt<Color>(*window, w::TextColor));
        setScriptValueAt(*this, g::textVSpacing, scriptValueAt<float>(*window, w::textVSpacing));
        setScriptValueAt(*this, g::tileColor, scriptValueAt<Color>(*window, w::tileColor));
    }
    // Cleared before the test below, so margins from an earlier window do not stay on one that
    // gets none.
    leftMargin = rightMargin = marginWindowWidth = 0.0f;
    originX = x;
    originY = y;
    if (window && coversVirtualWidth(window, x)) {
        const float width = scriptValueAt<float>(*window, offsets::Window::Width);
        leftMargin = std::max(0.0f, x);
        // On a screen 1920 wide at scale 2, which is 960 units, a window at x 160 with width 640
        // gets 160 on the left and 960 - 160 - 640 = 160 on the right. The clamps keep a window
        // that reaches past the screen from getting a negative margin.
        rightMargin = std::max(0.0f, guiState().screenWidth / guiScale() - x - width);
        marginWindowWidth = width;
    }
}

// Also drops the rectangles that saveState pushed, so a later restore finds no clip to pop and
// leaves this rectangle in force.
void UGC::resetClip(float x, float y, float w, float h) {
    clipStack.clear();
    clipRect = {x, y, x + w, y + h};
}

void UGC::pushClipRect(float x, float y, float w, float h) {
    clipStack.push_back(clipRect);
    intersectClip(x, y, w, h);
}

void UGC::popClipRect() {
    // A pop without a push changes nothing.
    if (clipStack.empty())
        return;
    clipRect = clipStack.back();
    clipStack.pop_back();
}

void UGC::intersectClip(float x, float y, float w, float h) {
    ClipRect& c = clipRect;
    // The lower edges must be settled first, because the upper ones are clamped to them. With a
    // clip of 0 to 100 and a span from 150 to 170, x0 becomes 150 and x1 max(150, 100) = 150:
    // empty, never negative.
    c.x0 = std::max(x, c.x0);
    c.y0 = std::max(y, c.y0);
    c.x1 = std::max(c.x0, std::min(x + w, c.x1));
    c.y1 = std::max(c.y0, std::min(y + h, c.y1));
}

void UGC::extendToMargins(float& x, float& w) const {
    // The right edge is taken before x moves. With both margins 160 and a window width of 640, the
    // span 0 to 640 becomes -160 to 800, so w is 960.
    float x1 = x + w;
    if (x <= 0.0f)
        x -= leftMargin;
    if (x1 >= marginWindowWidth)
        x1 += rightMargin;
    w = x1 - x;
}

// Style 0 turns drawing off, and 2, 3 and 4 each set one flag. Any other value, 1 included, draws
// with all three flags clear.
void UGC::setStyle(uint8_t style) {
    setScriptValueAt(*this, g::Style, style);
    setScriptValueAt(*this, g::PolyFlags, int32_t{0});
    setScriptValueAt(*this, g::textPolyFlags, int32_t{0});
    setBool(*this, g::bDrawEnabled, style != 0);
    setBool(*this, g::bMasked, style == 2);
    setBool(*this, g::bTranslucent, style == 3);
    setBool(*this, g::bModulated, style == 4);
}

void UGC::setFonts(UObject* normal, UObject* bold) {
    setScriptValueAt(*this, g::normalFont, normal);
    setScriptValueAt(*this, g::boldFont, bold);
}

// Reads the flags and not Style, so a flag changed by itself counts. If several are set,
// translucent wins over modulated, and modulated over masked.
uint8_t UGC::tileBlend() const {
    if (scriptBoolAt(*this, g::bTranslucent))
        return 3;
    if (scriptBoolAt(*this, g::bModulated))
        return 4;
    return scriptBoolAt(*this, g::bMasked) ? 2 : 1;
}

uint8_t UGC::textBlend() const {
    return scriptBoolAt(*this, g::bTextTranslucent) ? 3 : 2;
}

uint8_t UGC::tileSmoothing() const {
    return scriptBoolAt(*this, g::bSmoothed) ? 1 : 0;
}

bool UGC::drawEnabled() const {
    return scriptBoolAt(*this, g::bDrawEnabled);
}

int32_t UGC::saveState() {
    SavedState state;
    // A deep copy: a subclass's strings and arrays get their own storage, freed with the saved state.
    if (const UStruct* layout = sharedLayout(*this, *this); layout && layout->size > 0) {
        state.block = std::make_unique<uint8_t[]>(static_cast<size_t>(layout->size));
        layout->initStruct(state.block.get());
        layout->copyStruct(state.block.get(), propertyBlock);
        state.layout = layout;
    }
    state.originX = originX;
    state.originY = originY;
    state.specialText = specialText;
    savedStates.push_back(std::move(state));
    clipStack.push_back(clipRect);
    // The count after the push serves as the level: level n is entry n - 1.
    return static_cast<int32_t>(savedStates.size());
}

void UGC::restoreState(int32_t level) {
    if (savedStates.empty())
        return;
    // With three states saved, level 2 drops the third, restores the second and leaves one. Level
    // 0 or 5 drops none first and restores the third.
    const size_t target = level > 0 ? static_cast<size_t>(level) : savedStates.size();
    while (savedStates.size() > target) {
        savedStates.pop_back();
        popClipRect();
    }
    // A reference into the vector, so the entry may be popped only after its last field is read.
    const SavedState& state = savedStates.back();
    // A block smaller than the saved layout keeps its values.
    if (state.layout && state.layout->size <= propertyBlockSize)
        state.layout->copyStruct(propertyBlock, state.block.get());
    originX = state.originX;
    originY = state.originY;
    specialText = state.specialText;
    savedStates.pop_back();
    popClipRect();
}

// Between different classes only the part laid out by their nearest shared class is copied. The
// clip rectangle, margins and both stacks stay the target's own.
void UGC::copyFrom(const UGC& source) {
    if (&source == this)
        return;
    if (const UStruct* layout = sharedLayout(*this, source))
        layout->copyStruct(propertyBlock, source.propertyBlock);
    originX = source.originX;
    originY = source.originY;
    specialText = source.specialText;
}

} // namespace hv::extension
