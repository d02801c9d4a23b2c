/*
 * Builds window classes whose script handlers call natives, and those natives write each event to
 * one list, grant a visibility request or destroy the window. An event sent by the window system
 * thus runs a handler's bytecode, enters a native here and becomes a line of text for a test to
 * compare. The script packages, factories and natives are set up before the classes that use them,
 * and the offsets are bound before a root can be made. The list and the GUI state are global, so
 * fixtures are meant to follow one another and not overlap.
 */
#include "runtime/extension/WindowFixture.h"

#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "extension/ExtensionFactories.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"

#include <cstring>
#include <sstream>

namespace hv::test {

namespace {

constexpr uint16_t noteEventNative = WindowFixture::noteEventNative;
constexpr uint16_t grantNative = 651;     // carries out the ChildRequestedVisibilityChange it is called in
constexpr uint16_t destroySelfNative = WindowFixture::destroySelfNative;

// Kept at file level because the natives get no fixture pointer. It outlives each fixture, so the
// constructor empties it.
std::vector<std::string> noted;

template <class T> T localAt(const Frame& frame, const UProperty* parameter) {
    T value{};
    // Copies the bytes out of the frame, so the parameter's offset need not suit T's alignment. T
    // must match the size of the parameter's kind.
    std::memcpy(&value, frame.locals + parameter->offset, sizeof value);
    return value;
}

std::string describe(const Frame& frame, const UProperty* parameter) {
    std::ostringstream text;
    switch (parameter->kind) {
    case PropertyKind::Object:
        text << WindowFixture::nameOf(localAt<UObject*>(frame, parameter));
        break;
    case PropertyKind::Bool:
        text << (localAt<uint32_t>(frame, parameter) ? "true" : "false");
        break;
    case PropertyKind::Float:
        text << localAt<float>(frame, parameter);
        break;
    case PropertyKind::Byte:
        // Widened to int, as a uint8_t would be streamed as a character.
        text << int{localAt<uint8_t>(frame, parameter)};
        break;
    default:
        // Kinds without a case of their own are read as a 32-bit integer; a parameter of another
        // size needs its own case.
        text << localAt<int32_t>(frame, parameter);
    }
    return text.str();
}

// Takes the name and parameters from the script function that called the native, so one native
// serves handlers of any signature. ChildAdded on the root might give
// "Root.ChildAdded(RecordingWindow0)", and a handler without parameters ends in "()".
void noteEvent(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    auto* function = dynamic_cast<UFunction*>(frame.node);
    std::string line = WindowFixture::nameOf(object) + "." + (function ? function->name.str() : "?") + "(";
    if (function)
        for (size_t i = 0; i < function->parameters.size(); ++i)
            line += (i ? ", " : "") + describe(frame, function->parameters[i]);
    noted.push_back(line + ")");
}

void grant(UObject*, Frame& frame, void*) {
    frame.endParameters();
    auto* function = dynamic_cast<UFunction*>(frame.node);
    // Relies on the handler's signature: parameter 0 is the child and parameter 1 the new
    // visibility. A child that is no longer live is skipped.
    auto* child = extension::liveWindow(localAt<UObject*>(frame, function->parameters[0]));
    if (child)
        extension::UWindow::setVisibility(child, localAt<uint32_t>(frame, function->parameters[1]) != 0);
}

void destroySelf(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    extension::UWindow::destroyWindow(extension::liveWindow(object));
}

Bytecode noting() {
    // The end() closes the native's empty parameter list, not the handler, so further natives can
    // be appended after it.
    return Bytecode().native(noteEventNative).end();
}

// The recording handlers, declared in the class being built.
void addRecordingHandlers(ClassBuilder& cls) {
    using K = PropertyKind;
    for (const char* event : {"InitWindow", "DestroyWindow"})
        cls.function(event).code(noting().bytes()).build();
    for (const char* event : {"ChildAdded", "ChildRemoved", "DescendantAdded", "DescendantRemoved"})
        cls.function(event).param(K::Object, "Child").code(noting().bytes()).build();
    // The handler notes the request and has no return statement of its own.
    cls.function("ChildRequestedReconfiguration")
        .param(K::Object, "Child")
        .returns(K::Bool)
        .code(noting().bytes())
        .build();
    // The note comes before the grant, so the request is listed ahead of any events that the
    // visibility change sets off.
    cls.function("ChildRequestedVisibilityChange")
        .param(K::Object, "Child")
        .param(K::Bool, "bNewVisibility")
        .code(noting().native(grantNative).end().bytes())
        .build();
}

} // namespace

WindowFixture::WindowFixture() : events(noted) {
    noted.clear();
    buildScriptClasses({"Engine", "Extension"});
    extension::registerFactories();
    registerNative(noteEventNative, noteEvent);
    registerNative(grantNative, grant);
    registerNative(destroySelfNative, destroySelf);
    using K = PropertyKind;
    // This class exists to hold the native declarations. Their indices must match the
    // registrations above and the numbers in the handlers' bytecode.
    ClassBuilder declarations("WindowTestNatives", makeObjectClass(), package("Test"));
    declarations.function("NoteEvent")
        .functionFlags(FunctionFlags::Native)
        .nativeIndex(noteEventNative)
        .build();
    declarations.function("Grant").functionFlags(FunctionFlags::Native).nativeIndex(grantNative).build();
    declarations.function("DestroySelf")
        .functionFlags(FunctionFlags::Native)
        .nativeIndex(destroySelfNative)
        .build();
    declarations.build();

    plainClass = scriptClass("Extension.Window");
    ClassBuilder recording("RecordingWindow", plainClass);
    addRecordingHandlers(recording);
    recording.function("VisibilityChanged").param(K::Bool, "bNewVisibility").code(noting().bytes()).build();
    recordingClass = recording.build();

    // Inherits the recording handlers and replaces VisibilityChanged, which notes the event first
    // and then destroys the window.
    ClassBuilder selfDestroying("SelfDestroyingWindow", recordingClass);
    selfDestroying.function("VisibilityChanged")
        .param(K::Bool, "bNewVisibility")
        .code(noting().native(destroySelfNative).end().bytes())
        .build();
    selfDestroyingClass = selfDestroying.build();

    // The root class has to derive from RootWindow, so it cannot inherit from RecordingWindow and
    // gets the same handlers declared again.
    ClassBuilder recordingRoot("RecordingRoot", scriptClass("Extension.RootWindow"));
    addRecordingHandlers(recordingRoot);
    recordingRoot.function("VisibilityChanged")
        .param(K::Bool, "bNewVisibility")
        .code(noting().bytes())
        .build();
    recordingRootClass = recordingRoot.build();

    // Code that reads or writes fields through offsets::, such as makeRoot(), depends on these
    // bindings.
    ClassOffsetResolver resolver;
    bindEngineOffsets(resolver);
    bindExtensionOffsets(resolver);
    // Sounds go into the same list as the events, so tests can check their order relative to each
    // other.
    extension::guiState().playSoundHook = [](UObject* sound, UObject* pawn, float volume, float pitch) {
        std::ostringstream text;
        text << "sound " << nameOf(sound) << " at " << nameOf(pawn) << " volume " << volume << " pitch "
             << pitch;
        noted.push_back(text.str());
    };
}

WindowFixture::~WindowFixture() {
    extension::GuiState& state = extension::guiState();
    // The GUI state outlives the fixture, so neither the hook nor a test's root may stay behind in
    // it.
    state.playSoundHook = nullptr;
    state.root = nullptr;
}

extension::URootWindow* WindowFixture::makeRoot() {
    UObject* object =
        newObject(recordingRootClass, findOrCreatePackage(Name("Transient")), Name("Root"), 0x4000);
    auto* root = dynamic_cast<extension::URootWindow*>(object);
    // Both flags are written directly and not through setVisibility, so showing the root adds no
    // event of its own.
    setScriptValueAt(*root, offsets::Window::bIsVisible, uint32_t{1});
    setScriptValueAt(*root, offsets::Window::bIsSensitive, uint32_t{1});
    return root;
}

std::string WindowFixture::nameOf(const UObject* object) {
    // Null becomes "None", which lets empty object parameters and slots be compared as text.
    return object ? object->name.str() : "None";
}

} // namespace hv::test
