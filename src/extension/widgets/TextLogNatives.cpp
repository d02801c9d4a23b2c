// The natives of text log windows.
#include "extension/WindowNativeSupport.h"
#include "extension/widgets/TextWidgetNatives.h"
#include "extension/widgets/UTextLogWindow.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <string>

namespace hv::extension {

namespace textLogSlots = offsets::TextLogWindow;

namespace {

// 1570: without a colour, the window's text colour at this moment.
void addLine(UObject* object, Frame& frame, void*) {
    const std::string text = *vm::readStringParameter(frame);
    Color colour;
    const bool colourGiven = readOptionalParameterGiven(frame, colour);
    frame.endParameters();
    if (auto* log = dynamic_cast<UTextLogWindow*>(object))
        log->addLine(text, colourGiven ? colour : scriptValueAt<Color>(*log, offsets::Window::TextColor));
}

// 1571: the clock keeps its value.
void clearLines(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    if (auto* log = dynamic_cast<UTextLogWindow*>(object))
        log->clearLines();
}

} // namespace

void registerTextLogNatives() {
    registerNative(1570, &addLine);
    registerNative(1571, &clearLines);
    registerNative(1572, &setProperty<UTextLogWindow, textLogSlots::textTimeout, float>);
    registerNative(1573, &setProperty<UTextLogWindow, textLogSlots::bPaused, bool>);
}

} // namespace hv::extension
