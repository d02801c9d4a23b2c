/*
 * Draws one frame of the GUI onto a canvas. The canvas size goes into the GUI state first, because
 * layout and scale depend on it; then the windows are laid out, the clip is reset, and the
 * backdrop and the tree are drawn. In the tree a window draws itself, then its children, then its
 * post-draw step, so children cover their parent and post-draw output covers both. Positions
 * accumulate from the root downward in virtual units.
 */
#include "extension/WindowDrawing.h"

#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "extension/VirtualScreen.h"
#include "extension/WindowResources.h"
#include "extension/WindowTree.h"
#include "extension/gc/UGC.h"
#include "package/resources/Canvas2D.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace w = offsets::Window;
namespace r = offsets::RootWindow;

namespace {

// Puts the previous drawing canvas back however the drawing ends.
struct CanvasScope {
    explicit CanvasScope(Canvas2D& canvas) : saved(guiState().drawCanvas) { guiState().drawCanvas = &canvas; }
    ~CanvasScope() { guiState().drawCanvas = saved; }
    CanvasScope(const CanvasScope&) = delete;
    CanvasScope& operator=(const CanvasScope&) = delete;
    Canvas2D* saved;
};

void drawBackdrop(URootWindow& root, UGC& gc, float width, float height) {
    UObject* texture = scriptValueAt<UObject*>(root, r::rawBackground);
    // The raw background stands in only while bRender is off.
    if (!texture || scriptBoolAt(root, r::bRender))
        return;
    float extentX = scriptValueAt<float>(root, r::rawBackgroundWidth);
    float extentY = scriptValueAt<float>(root, r::rawBackgroundHeight);
    // An extent of zero or less means the texture's full size on that axis.
    if (extentX <= 0.0f)
        extentX = textureWidth(texture);
    if (extentY <= 0.0f)
        extentY = textureHeight(texture);
    gc.resetFromWindow(&root, 0.0f, 0.0f);
    gc.setStyle(1);
    setScriptValueAt(gc, offsets::GC::tileColor, scriptValueAt<Color>(root, r::rawColor));
    gc.drawStretchedTexture(texture, 0.0f, 0.0f, width, height, 0.0f, 0.0f, extentX, extentY);
}

// `px` and `py` are the parent's absolute position. A hidden window returns here before its
// children are visited, so its whole subtree is skipped.
void drawTreeAt(UWindow* window, float px, float py, int depth) {
    if (!window || window->pendingKill || !window->isVisible() || depth >= maxTreeDepth)
        return;
    UGC* gc = rootGC();
    if (!gc)
        return;
    const float x = px + window->layoutX;
    const float y = py + window->layoutY;
    const float height = scriptValueAt<float>(*window, w::Height);
    // Remembered because handlers may change the parent link before the end; the pop must match
    // the push made here. The top window relies on the clip already set for the whole canvas.
    const bool clipped = window->parentWindow() != nullptr;
    if (clipped) {
        // A window spanning the band is clipped to the full screen width instead of its own, so
        // its background may reach into the margins beside the band.
        if (coversVirtualWidth(window, x))
            gc->pushClipRect(0.0f, y, guiState().screenWidth / guiScale(), height);
        else
            gc->pushClipRect(x, y, scriptValueAt<float>(*window, w::Width), height);
    }
    gc->resetFromWindow(window, x, y);
    window->draw(gc);
    // Handlers may relink the child, so the next sibling is read first.
    UWindow* child = window->firstChildWindow();
    for (std::size_t count = 0; child && count < maxSiblings(); ++count) {
        UWindow* next = child->nextSiblingWindow();
        drawTreeAt(child, x, y, depth + 1);
        child = next;
    }
    // Drawing the window or its children can run handlers that destroy it, so the flag is tested
    // again. The context is reset because the children left their own origin and state in it.
    if (!window->pendingKill) {
        gc->resetFromWindow(window, x, y);
        window->postDrawWindow(gc);
    }
    if (clipped)
        gc->popClipRect();
}

} // namespace

void UWindow::drawTree(UWindow* window, float px, float py) {
    drawTreeAt(window, px, py, 0);
}

void UWindow::drawBackground(UObject* gcObject) {
    auto* gc = dynamic_cast<UGC*>(gcObject);
    UObject* texture = scriptValueAt<UObject*>(*this, w::Background);
    if (!gc || !texture || !scriptBoolAt(*this, w::bDrawRawBackground))
        return;
    float x = 0.0f;
    float y = 0.0f;
    float width = scriptValueAt<float>(*this, w::Width);
    float height = scriptValueAt<float>(*this, w::Height);
    if (!parentWindow()) {
        // The root's background covers the whole screen, also outside its own 4:3 area.
        x = -layoutX;
        // Cancels the root's own offset, so drawing starts at the screen's top left corner.
        y = -layoutY;
        width = guiState().screenWidth / guiScale();
        height = guiState().screenHeight / guiScale();
    }
    gc->setStyle(scriptValueAt<uint8_t>(*this, w::backgroundStyle));
    setScriptValueAt(*gc, offsets::GC::bSmoothed, uint32_t{scriptBoolAt(*this, w::bSmoothBackground)});
    setScriptValueAt(*gc, offsets::GC::tileColor, scriptValueAt<Color>(*this, w::tileColor));
    // Kept because extendToMargins may move x: from 0 to -120, the tile offset becomes -120.
    const float unwidenedX = x;
    gc->extendToMargins(x, width);
    if (scriptBoolAt(*this, w::bStretchBackground))
        gc->drawStretchedTexture(texture, x, y, width, height, 0.0f, 0.0f, textureWidth(texture),
                                 textureHeight(texture));
    else
        // Tiles stay aligned with the window's origin when the span was widened to the left.
        gc->drawTexture(texture, x, y, width, height, x - unwidenedX, 0.0f);
    // Undoes the background's style, tint and smoothing at the same origin, so that what is drawn
    // next starts from the window's own settings.
    gc->resetFromWindow(this, gc->originX, gc->originY);
}

void renderRootWindow(Canvas2D& canvas) {
    GuiState& state = guiState();
    auto* root = dynamic_cast<URootWindow*>(liveWindow(state.root));
    UGC* gc = root ? rootGC() : nullptr;
    if (!gc)
        return;
    // Must precede layout and guiScale(), which would otherwise work with the previous frame's
    // size.
    state.screenWidth = canvas.width();
    state.screenHeight = canvas.height();
    const CanvasScope scope(canvas);
    UWindow::layout(root);
    const float scale = guiScale();
    // The clip covers the whole canvas in virtual units, not just the root's 4:3 area; a 1920
    // pixel width at scale 2 gives 960.
    gc->resetClip(0.0f, 0.0f, canvas.width() / scale, canvas.height() / scale);
    drawBackdrop(*root, *gc, canvas.width() / scale, canvas.height() / scale);
    UWindow::drawTree(root, 0.0f, 0.0f);
}

} // namespace hv::extension
