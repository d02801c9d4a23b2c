/*
 * Binds native C++ types to the script class names of the extension package, so that an object of
 * such a class can be made from its name alone. registerNativePart turns one type and name into a
 * factory, and registerFactories runs through the pairs before handing over to the conversation
 * runtime's list. registerExtensionNatives calls it as its first step, ahead of the natives and
 * before the first package is opened.
 */
#include "extension/ExtensionFactories.h"

#include "extension/RidAruFactories.h"
#include "extension/UWindow.h"
#include "extension/flags/UFlagBase.h"
#include "extension/gc/UGC.h"
#include "extension/widgets/UBorderWindow.h"
#include "extension/widgets/UButtonWindow.h"
#include "extension/widgets/UClipWindow.h"
#include "extension/widgets/UComputerWindow.h"
#include "extension/widgets/UEditWindow.h"
#include "extension/widgets/UListWindow.h"
#include "extension/widgets/URadioBoxWindow.h"
#include "extension/widgets/UScaleManagerWindow.h"
#include "extension/widgets/UScaleWindow.h"
#include "extension/widgets/UScrollAreaWindow.h"
#include "extension/widgets/UTextLogWindow.h"
#include "extension/widgets/UTileWindow.h"
#include "extension/widgets/UViewportWindow.h"
#include "package/NativeFactories.h"

#include <memory>

namespace hv::extension {

namespace {

// T must derive from UObject and have a default constructor. The lambda captures nothing: each
// call makes a new T and passes its ownership to the caller.
template <typename T> void registerNativePart(const char* className) {
    registerFactory(Name(className), [] { return std::unique_ptr<UObject>(std::make_unique<T>()); });
}

} // namespace

// The compiler cannot check that a type and its name belong together; a mismatched pair would
// still build and make the wrong object for that class.
void registerFactories() {
    registerNativePart<UWindow>("Window");
    registerNativePart<UTabGroupWindow>("TabGroupWindow");
    registerNativePart<UModalWindow>("ModalWindow");
    registerNativePart<URootWindow>("RootWindow");
    registerNativePart<UClipWindow>("ClipWindow");
    registerNativePart<URadioBoxWindow>("RadioBoxWindow");
    registerNativePart<UTextWindow>("TextWindow");
    registerNativePart<UButtonWindow>("ButtonWindow");
    registerNativePart<UToggleWindow>("ToggleWindow");
    registerNativePart<UCheckboxWindow>("CheckboxWindow");
    registerNativePart<ULargeTextWindow>("LargeTextWindow");
    registerNativePart<UEditWindow>("EditWindow");
    registerNativePart<UTextLogWindow>("TextLogWindow");
    registerNativePart<UTileWindow>("TileWindow");
    registerNativePart<UBorderWindow>("BorderWindow");
    registerNativePart<UViewportWindow>("ViewportWindow");
    registerNativePart<UScaleWindow>("ScaleWindow");
    registerNativePart<UScaleManagerWindow>("ScaleManagerWindow");
    registerNativePart<UScrollAreaWindow>("ScrollAreaWindow");
    registerNativePart<UGC>("GC");
    registerNativePart<UFlagBase>("FlagBase");
    registerNativePart<UComputerWindow>("ComputerWindow");
    registerNativePart<UListWindow>("ListWindow");
    registerRidAruFactories();
}

} // namespace hv::extension
