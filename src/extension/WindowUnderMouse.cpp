/*
 * Finds the window that gets the mouse and gives the mouse position in that window's own
 * coordinates. A live grabbed window wins without a hit test. Otherwise the search starts at the
 * root, lets childAt pick one child per level, shifts the point by that child's layout offset and
 * stops where no child holds it, so the root itself can be the answer.
 */
#include "core/ScriptValues.h"
#include "extension/UWindow.h"
#include "extension/VirtualScreen.h"
#include "extension/WindowTree.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace w = offsets::Window;
namespace r = offsets::RootWindow;

namespace {

// The last shown child of the window that holds the point (in the window's coordinates); null when none.
// Sensitivity is the receiver's business, not the hit test's.
UWindow* childAt(UWindow& window, float absoluteX, float x, float y) {
    // Later siblings are drawn on top, so going backwards meets the topmost window first where two
    // overlap.
    UWindow* child = window.lastChildWindow();
    for (std::size_t count = 0; child && count < maxSiblings(); ++count, child = child->prevSiblingWindow()) {
        if (child->pendingKill || !child->isVisible())
            continue;
        const float top = child->layoutY;
        // Half-open range: a child with top 10 and height 20 holds y from 10 to just under 30, so
        // stacked neighbours don't share an edge.
        if (!(y >= top && y < top + scriptValueAt<float>(*child, w::Height)))
            continue;
        const float left = child->layoutX;
        if (coversVirtualWidth(child, absoluteX + left) ||
            (x >= left && x < left + scriptValueAt<float>(*child, w::Width)))
            return child;
    }
    return nullptr;
}

} // namespace

UWindow* URootWindow::windowUnderMouse(float& localX, float& localY) {
    const float mouseX = scriptValueAt<float>(*this, r::MouseX);
    const float mouseY = scriptValueAt<float>(*this, r::MouseY);
    if (UWindow* grabbed = liveWindow(scriptValueAt<UObject*>(*this, r::grabbedWindow))) {
        float absoluteX = 0.0f;
        float absoluteY = 0.0f;
        grabbed->absolutePosition(absoluteX, absoluteY);
        // The mouse is relative to the root, so the root's offset makes it absolute first: mouse
        // 50, root at 0 and grabbed window at 30 give 20.
        localX = mouseX + layoutX - absoluteX;
        localY = mouseY + layoutY - absoluteY;
        return grabbed;
    }
    UWindow* current = this;
    float x = mouseX;
    float y = mouseY;
    float absoluteX = layoutX;
    for (int depth = 0; depth < maxTreeDepth; ++depth) {
        UWindow* child = childAt(*current, absoluteX, x, y);
        if (!child)
            break;
        x -= child->layoutX;
        y -= child->layoutY;
        absoluteX += child->layoutX;
        current = child;
    }
    localX = x;
    localY = y;
    return current;
}

} // namespace hv::extension
