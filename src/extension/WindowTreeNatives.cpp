#include "core/UClass.h"
#include "extension/WindowNativeSupport.h"
#include "extension/WindowTree.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <cstddef>

// The window natives that build, reorder and walk the tree.
namespace hv::extension {

namespace o = offsets::Window;

namespace {

using vm::readParameter;

void storeWindow(void* result, UObject* window) {
    vm::storeResult(result, window);
}

// 1409
void destroyWindow(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    UWindow::destroyWindow(ownWindow<UWindow>(object));
}

// 1410: a child of the class, shown unless asked not to; only a class object makes one.
void newChild(UObject* object, Frame& frame, void* result) {
    UObject* cls = readParameter<UObject*>(frame);
    const bool show = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    UWindow* parent = ownWindow<UWindow>(object);
    storeWindow(result, parent ? UWindow::newChild(parent, dynamic_cast<UClass*>(cls), show) : nullptr);
}

// 1411 and 1412: the window becomes its parent's last (drawn on top) or first child.
template <bool Last> void relink(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    UWindow* window = ownWindow<UWindow>(object);
    UWindow* parent = window ? window->parentWindow() : nullptr;
    if (!parent)
        return;
    UWindow::unlinkFromParent(window);
    if (Last)
        UWindow::linkAsLastChild(window, parent);
    else
        UWindow::linkAsFirstChild(window, parent);
}

// 1459: destroys the children from the first on; a first child that is no window ends it.
void destroyAllChildren(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    UWindow* window = ownWindow<UWindow>(object);
    for (std::size_t count = 0; window && count < maxSiblings(); ++count) {
        UWindow* child = anyWindow(window->firstChildWindow());
        if (!child)
            return;
        UWindow::destroyWindow(child);
        if (window->firstChildWindow() == child)
            UWindow::unlinkFromParent(child);
        if (window->firstChildWindow() == child)
            return;
    }
}

// 1425-1429: the window's root, modal window, tab group, parent and player pawn.
template <UObject* (*Find)(const UWindow&)> void findAbove(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const UWindow* window = ownWindow<UWindow>(object);
    storeWindow(result, window ? Find(*window) : nullptr);
}

UObject* rootOf(const UWindow& window) {
    return window.rootWindow();
}
UObject* modalOf(const UWindow& window) {
    return window.modalWindow();
}
UObject* tabGroupOf(const UWindow& window) {
    const UWindow* current = &window;
    for (int depth = 0; current && depth <= maxTreeDepth; ++depth, current = current->parentWindow())
        if (dynamic_cast<const UTabGroupWindow*>(current))
            return const_cast<UWindow*>(current);
    return nullptr;
}
UObject* parentOf(const UWindow& window) {
    return window.parentWindow();
}
UObject* pawnOf(const UWindow& window) {
    return window.playerPawn();
}

// 1455-1458: a child or sibling by one link, then on along another while only visible ones count. A link
// that is None or no window gives None.
template <std::uint64_t const& First, std::uint64_t const& Then>
void walkSiblings(UObject* object, Frame& frame, void* result) {
    const bool visibleOnly = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    const UWindow* window = ownWindow<UWindow>(object);
    UWindow* found = window ? anyWindow(scriptValueAt<UObject*>(*window, First)) : nullptr;
    for (std::size_t count = 0; found && visibleOnly && !found->isVisible(); ++count)
        found = count < maxSiblings() ? anyWindow(scriptValueAt<UObject*>(*found, Then)) : nullptr;
    storeWindow(result, found);
}

} // namespace

void registerWindowTreeNatives() {
    registerNative(1409, &destroyWindow);
    registerNative(1410, &newChild);
    registerNative(1411, &relink<true>);
    registerNative(1412, &relink<false>);
    registerNative(1425, &findAbove<&rootOf>);
    registerNative(1426, &findAbove<&modalOf>);
    registerNative(1427, &findAbove<&tabGroupOf>);
    registerNative(1428, &findAbove<&parentOf>);
    registerNative(1429, &findAbove<&pawnOf>);
    registerNative(1455, &walkSiblings<o::lastChild, o::prevSibling>);
    registerNative(1456, &walkSiblings<o::firstChild, o::nextSibling>);
    registerNative(1457, &walkSiblings<o::nextSibling, o::nextSibling>);
    registerNative(1458, &walkSiblings<o::prevSibling, o::prevSibling>);
    registerNative(1459, &destroyAllChildren);
}

} // namespace hv::extension
