#include "extension/widgets/URadioBoxWindow.h"

#include "core/ScriptValues.h"
#include "extension/widgets/ChildWalks.h"
#include "extension/widgets/UButtonWindow.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <vector>

namespace hv::extension {

namespace radioSlots = offsets::RadioBoxWindow;

namespace {

// Visits the window and its live descendants depth first from an explicit stack: a window's children are
// pushed first to last and taken from the top, so the last child comes first. Stops when the visitor
// answers true; a malformed tree is cut off after as many windows as there are objects.
template <class Visit> void visitTopFirst(UWindow* start, Visit visit) {
    std::vector<UWindow*> stack{start};
    for (std::size_t visits = 0; !stack.empty() && visits < maxSiblings(); ++visits) {
        UWindow* window = stack.back();
        stack.pop_back();
        if (visit(window))
            return;
        UWindow* child = window->firstChildWindow();
        for (std::size_t count = 0; child && count < maxSiblings();
             ++count, child = child->nextSiblingWindow())
            if (!child->pendingKill)
                stack.push_back(child);
    }
}

} // namespace

void URadioBoxWindow::parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                                   float& height) {
    // Every maximum starts at 0: no visible child gives 0 x 0, and a given negative size comes back as 0.
    float widest = 0.0f;
    float highest = 0.0f;
    forEachVisibleChild(*this, [&](UWindow* child) {
        float childWidth = width;
        float childHeight = height;
        if (widthGiven && !heightGiven)
            childHeight = queryPreferredHeight(child, width);
        else if (heightGiven && !widthGiven)
            childWidth = queryPreferredWidth(child, height);
        else if (!widthGiven && !heightGiven)
            queryPreferredSize(child, childWidth, childHeight);
        widest = std::max(widest, childWidth);
        highest = std::max(highest, childHeight);
    });
    width = widest;
    height = highest;
}

void URadioBoxWindow::configurationChanged() {
    const float w = width();
    const float h = height();
    forEachVisibleChild(*this, [&](UWindow* child) { configure(child, 0.0f, 0.0f, w, h); });
}

bool URadioBoxWindow::toggleChanged(UObject* toggleObject, bool state) {
    auto* toggle = dynamic_cast<UToggleWindow*>(liveWindow(toggleObject));
    if (toggle && state) {
        setScriptValueAt(*this, radioSlots::currentSelection, toggleObject);
        visitTopFirst(this, [toggle](UWindow* window) {
            auto* other = dynamic_cast<UToggleWindow*>(window);
            if (other && other != toggle && other->toggleState)
                other->setToggleQuietly(false);
            return false;
        });
        UWindow::toggleChanged(toggleObject, true);
        return true;
    }
    if (toggle && toggleObject == scriptValueAt<UObject*>(*this, radioSlots::currentSelection) &&
        scriptBoolAt(*this, radioSlots::bOneCheck)) {
        toggle->setToggleQuietly(true);
        return true;
    }
    return UWindow::toggleChanged(toggleObject, state);
}

UToggleWindow* URadioBoxWindow::selectedToggle() {
    UToggleWindow* found = nullptr;
    visitTopFirst(this, [&found](UWindow* window) {
        auto* toggle = dynamic_cast<UToggleWindow*>(window);
        if (toggle && toggle->toggleState)
            found = toggle;
        return found != nullptr;
    });
    return found;
}

} // namespace hv::extension
