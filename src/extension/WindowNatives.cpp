#include "core/Frame.h"
#include "extension/ExtensionNatives.h"
#include "extension/GuiState.h"
#include "extension/NativeRules.h"
#include "extension/UWindow.h"
#include "extension/WindowNativeSupport.h"
#include "extension/WindowDrawing.h"
#include "vm/natives/NativeRegistry.h"

#include <cstdint>
#include <string>

namespace hv::extension {

namespace {

// 1024: a string as a name; "" and "None" give None.
void stringToName(UObject*, Frame& frame, void* result) {
    const std::string* text = vm::readStringParameter(frame);
    frame.endParameters();
    vm::storeResult(result, Name(*text));
}

// Evaluates the one ignored parameter (at most eight bytes) of the layout and draw requests.
void readIgnoredParameter(Frame& frame) {
    if (!parameterMissing(frame))
        vm::readParameter<uint64_t>(frame);
    frame.endParameters();
}

// 1050: lays out the current root.
void layoutRoot(UObject*, Frame& frame, void*) {
    readIgnoredParameter(frame);
    UWindow::layout(liveWindow(guiState().root));
}

// 1051: draws the tree on the host's canvas; nothing when the host gave none.
void drawRoot(UObject*, Frame& frame, void*) {
    readIgnoredParameter(frame);
    if (Canvas2D* canvas = guiState().hostCanvas)
        renderRootWindow(*canvas);
}

// 1052: the root window of the player pawn it is called on.
void makeRootWindow(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    createRootWindow(object);
}

// 1469: its argument unchanged.
void sameString(UObject*, Frame& frame, void* result) {
    std::string text = vm::readParameter<std::string>(frame);
    frame.endParameters();
    vm::storeResult(result, text);
}

// 1482: a line feed.
void lineFeed(UObject*, Frame& frame, void* result) {
    frame.endParameters();
    vm::storeResult(result, std::string(1, '\n'));
}

// 1486: nothing, its parameter evaluated.
void ignoreParameter(UObject*, Frame& frame, void*) {
    readIgnoredParameter(frame);
}

// 1492: nothing; 0.
void answerZero(UObject*, Frame& frame, void* result) {
    frame.endParameters();
    vm::storeResult(result, int32_t{0});
}

// 1524: nothing, an optional parameter of at most four bytes evaluated; None.
void answerNone(UObject*, Frame& frame, void* result) {
    if (!parameterMissing(frame))
        vm::readParameter<uint32_t>(frame);
    frame.endParameters();
    vm::storeResult(result, static_cast<UObject*>(nullptr));
}

} // namespace

void registerWindowNatives() {
    registerWindowTreeNatives();
    registerWindowStateNatives();
    registerWindowGeometryNatives();
    registerWindowAppearanceNatives();
    registerWindowFocusNatives();
    registerWindowInputNatives();
    registerWindowSoundNatives();
    registerWindowActorListNatives();
    registerWindowTimerNatives();
    registerRootWindowNatives();
    registerNative(1469, &sameString);
    registerNative(1482, &lineFeed);
    registerNative(1486, &ignoreParameter);
    registerNative(1492, &answerZero);
    registerNative(1524, &answerNone);
    registerNative(1050, &layoutRoot);
    registerNative(1051, &drawRoot);
    registerNative(1052, &makeRootWindow);
    registerNative(1024, &stringToName);
}

} // namespace hv::extension
