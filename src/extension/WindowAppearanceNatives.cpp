#include "extension/WindowEvents.h"
#include "extension/WindowNativeSupport.h"
#include "extension/WindowResources.h"
#include "extension/WindowTree.h"
#include "package/ObjectSystem.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <vector>

// The window natives of a window's look: background, colours, fonts and text options, and the broadcast
// of a style change.
namespace hv::extension {

namespace o = offsets::Window;

namespace {

using vm::readParameter;

const Name styleChangedEvent("StyleChanged");

// 1421: a background texture, drawn raw.
void setBackground(UObject* object, Frame& frame, void*) {
    UObject* texture = readParameter<UObject*>(frame);
    frame.endParameters();
    if (UWindow* window = ownWindow<UWindow>(object)) {
        setScriptValueAt(*window, o::Background, texture);
        setBoolAt(*window, o::bDrawRawBackground, true);
    }
}

// 1477-1480: the normal and the bold font; all but the bold font alone ask for a new layout.
template <bool Normal, bool Bold, bool Reconfigure> void setFont(UObject* object, Frame& frame, void*) {
    UObject* font = readParameter<UObject*>(frame);
    frame.endParameters();
    if (UWindow* window = ownWindow<UWindow>(object)) {
        if (Normal)
            setScriptValueAt(*window, o::normalFont, font);
        if (Bold)
            setScriptValueAt(*window, o::boldFont, font);
        if (Reconfigure)
            UWindow::askParentForReconfigure(window);
    }
}

// 1478
void setFonts(UObject* object, Frame& frame, void*) {
    UObject* normal = readParameter<UObject*>(frame);
    UObject* bold = readParameter<UObject*>(frame);
    frame.endParameters();
    if (UWindow* window = ownWindow<UWindow>(object)) {
        setScriptValueAt(*window, o::normalFont, normal);
        setScriptValueAt(*window, o::boldFont, bold);
        UWindow::askParentForReconfigure(window);
    }
}

// 1484: the text baseline and underline a graphics context takes over, each when given.
void setBaselineData(UObject* object, Frame& frame, void*) {
    float baseline = 0.0f, underline = 0.0f;
    const bool baselineGiven = readOptionalParameterGiven(frame, baseline);
    const bool underlineGiven = readOptionalParameterGiven(frame, underline);
    frame.endParameters();
    if (UWindow* window = ownWindow<UWindow>(object)) {
        if (baselineGiven)
            window->baselineOffset = baseline;
        if (underlineGiven)
            window->underlineHeight = underline;
    }
}

// 1493: "StyleChanged" to every window of the tree, from the top down, depth first, each window's last
// child first. A window destroyed on the way gets no event; one made on the way is reached when its parent
// is expanded after its making.
void broadcastStyleChange(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    UWindow* top = ownWindow<UWindow>(object);
    if (!top)
        return;
    for (int depth = 0; depth < maxTreeDepth; ++depth) {
        UWindow* parent = top->parentWindow();
        if (!parent)
            break;
        top = parent;
    }
    // Every window is pushed once per expansion of its parent; the bound keeps a cyclic tree finite.
    const std::size_t limit = allObjects().size();
    std::vector<UWindow*> stack{top};
    for (std::size_t sent = 0; !stack.empty() && sent <= limit; ++sent) {
        UWindow* window = stack.back();
        stack.pop_back();
        sendEvent(window, styleChangedEvent);
        UWindow* child = window->firstChildWindow();
        for (std::size_t count = 0; child && count < maxSiblings(); ++count, child = child->nextSiblingWindow())
            stack.push_back(child);
    }
}

} // namespace

void registerWindowAppearanceNatives() {
    registerNative(1421, &setBackground);
    registerNative(1422, &setProperty<UWindow, o::backgroundStyle, uint8_t>);
    registerNative(1423, &setProperty<UWindow, o::bSmoothBackground, bool>);
    registerNative(1424, &setProperty<UWindow, o::bStretchBackground, bool>);
    registerNative(1475, &setProperty<UWindow, o::tileColor, Color>);
    registerNative(1476, &setProperty<UWindow, o::TextColor, Color>);
    registerNative(1477, &setFont<true, true, true>);
    registerNative(1478, &setFonts);
    registerNative(1479, &setFont<true, false, true>);
    registerNative(1480, &setFont<false, true, false>);
    registerNative(1481, &setFlagOrTrue<UWindow, o::bSpecialText>);
    registerNative(1483, &setFlagOrTrue<UWindow, o::bTextTranslucent>);
    registerNative(1484, &setBaselineData);
    registerNative(1493, &broadcastStyleChange);
}

} // namespace hv::extension
