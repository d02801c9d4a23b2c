/*
 * Builds the script classes the edit window tests run on, writing their handlers directly as
 * bytecode. A handler either calls the window fixture's noting native and returns a constant, or,
 * for FilterChar, returns what a native of this unit decides. Events and filter calls land in one
 * shared list, so a test sees them in the order they happened. The constructor must run before a
 * window is made, because make() needs the classes and sounds it creates; it also sets the
 * process-wide GUI state, which the destructor puts back.
 */
#include "runtime/extension/EditWindowFixture.h"

#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "extension/GuiState.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <cctype>
#include <utility>

namespace hv::test {

namespace {

constexpr uint16_t filterNative = 661;
// The native is a plain function without access to the fixture, so it reaches the event list
// through this pointer, set by the constructor.
std::vector<std::string>* notes = nullptr;

// The FilterChar handler's body: notes the character, then answers for it.
void filter(UObject*, Frame& frame, void* result) {
    // FilterChar calls the native without arguments, so the end token is all there is to consume.
    frame.endParameters();
    // The frame is that of the calling FilterChar, so its first parameter is found in the caller's
    // locals and can be changed in place.
    auto* function = dynamic_cast<UFunction*>(frame.node);
    auto* character = reinterpret_cast<std::string*>(frame.locals + function->parameters[0]->offset);
    // Noted before the change below: "*" is noted as "FilterChar(*)" though "Q" is what goes in.
    notes->push_back("FilterChar(" + *character + ")");
    bool accept = true;
    // The cast keeps bytes above 127 from reaching isdigit as negative values.
    if (character->size() == 1 && std::isdigit(static_cast<unsigned char>((*character)[0])))
        accept = false;
    else if (*character == "#")
        character->clear();
    else if (*character == "*")
        *character = "Q";
    if (result)
        *static_cast<uint32_t*>(result) = accept ? 1 : 0;
}

// The noting call comes first, since nothing after Return would run.
Bytecode answering(bool answer) {
    return Bytecode()
        .native(WindowFixture::noteEventNative)
        .end()
        .op(token::Return)
        .op(answer ? token::True : token::False);
}

// Parameters are declared in the order given, which FilterChar's native relies on when it reads
// parameter 0.
void addHandler(ClassBuilder& cls, const char* event, std::initializer_list<std::pair<PropertyKind, const char*>> parameters,
                const Bytecode& code) {
    auto function = cls.function(event);
    for (const auto& [kind, name] : parameters)
        function.param(kind, name);
    function.returns(PropertyKind::Bool).code(code.bytes()).build();
}

} // namespace

EditWindowFixture::EditWindowFixture() {
    using K = PropertyKind;
    notes = &gc.windows.events;
    registerNative(filterNative, &filter);
    // Declared, so that the handler may return what the native answers.
    ClassBuilder declarations("EditTestNatives", makeObjectClass(), package("Test"));
    declarations.function("FilterDigits")
        .functionFlags(FunctionFlags::Native)
        .nativeIndex(filterNative)
        .returns(K::Bool)
        .build();
    declarations.build();
    ClassBuilder noting("NotingEdit", scriptClass("Extension.EditWindow"));
    addHandler(noting, "TextChanged", {{K::Object, "edit"}, {K::Bool, "bModified"}}, answering(false));
    addHandler(noting, "EditActivated", {{K::Object, "edit"}, {K::Bool, "bModified"}}, answering(false));
    addHandler(noting, "VirtualKeyPressed", {{K::Byte, "key"}, {K::Bool, "bRepeat"}}, answering(false));
    const std::initializer_list<std::pair<PropertyKind, const char*>> mouse = {
        {K::Float, "pointX"}, {K::Float, "pointY"}, {K::Byte, "button"}, {K::Int, "numClicks"}};
    addHandler(noting, "MouseButtonPressed", mouse, answering(false));
    addHandler(noting, "KeyPressed", {{K::Str, "key"}}, Bytecode().op(token::Return).op(token::True));
    // The native call is Return's operand, so its answer becomes the handler's.
    addHandler(noting, "FilterChar", {{K::Str, "chStr"}}, Bytecode().op(token::Return).native(filterNative).end());
    notingClass = noting.build();
    // Derived from NotingEdit, so the other handlers keep noting and answering as there.
    ClassBuilder stopping("StoppingEdit", notingClass);
    addHandler(stopping, "MouseButtonPressed", mouse, answering(true));
    stoppingClass = stopping.build();
    typeSound = makeObject<UObject>("Type", package("Test"));
    enterSound = makeObject<UObject>("Enter", package("Test"));
    extension::guiState().root = root;
}

EditWindowFixture::~EditWindowFixture() {
    extension::guiState().root = nullptr;
    extension::guiState().clock = 0.0;
}

extension::UEditWindow* EditWindowFixture::make(const std::string& text, UClass* cls) {
    namespace w = offsets::Window;
    namespace e = offsets::EditWindow;
    // cls must be an edit window class, or the cast yields null.
    auto* edit = dynamic_cast<extension::UEditWindow*>(extension::UWindow::newChild(root, cls ? cls : notingClass, true));
    edit->name = Name("Memo");
    setScriptValueAt(*edit, w::Width, 100.0f);
    setScriptValueAt(*edit, w::Height, 40.0f);
    setScriptValueAt(*edit, e::typeSound, typeSound);
    setScriptValueAt(*edit, e::enterSound, enterSound);
    *edit->text() = text;
    // The text was written past the filter and the undo list, so the list is restarted here to
    // hold it as its one entry.
    edit->resetUndo();
    takeEvents();
    return edit;
}

std::vector<std::string> EditWindowFixture::takeEvents() {
    std::vector<std::string> taken = std::move(gc.windows.events);
    // A moved-from vector has no guaranteed content; clearing makes the next look start empty.
    gc.windows.events.clear();
    return taken;
}

void EditWindowFixture::clockAfterEdit(const extension::UEditWindow& edit, double since) {
    extension::guiState().clock = edit.undo.lastEditTime + since;
}

} // namespace hv::test
