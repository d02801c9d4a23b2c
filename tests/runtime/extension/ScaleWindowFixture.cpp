/*
 * Builds script classes whose event handlers are small bytecode functions, and scales that carry
 * known sounds, so that tests can check which events a native class sends and how it treats the
 * answers. The parameter table gives each handler its signature, and the class builder adds a body
 * that notes the call and returns the answer asked for. The constructor makes the sounds first,
 * and each scale made later is given the same three objects.
 */
#include "runtime/extension/ScaleWindowFixture.h"

#include "core/ScriptValues.h"
#include "core/TokenCodes.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <string_view>
#include <utility>

namespace hv::test {

namespace {

using K = PropertyKind;

constexpr uint16_t grantNative = 651; // the window fixture's: carries out a ChildRequestedVisibilityChange

// Order and kinds must match the arguments the event is sent with, since the notes list them that
// way: Object, Int, Float, Bool reads as "ScaleWindow0, 9, 1, true". An event not listed here gets
// no parameters.
std::vector<std::pair<K, const char*>> parametersOf(std::string_view event) {
    if (event == "ScalePositionChanged")
        return {
            {K::Object, "scale"}, {K::Int, "newTickPosition"}, {K::Float, "newValue"}, {K::Bool, "bFinal"}};
    if (event == "ScaleRangeChanged")
        return {{K::Object, "scale"},    {K::Int, "fromTick"},  {K::Int, "toTick"},
                {K::Float, "fromValue"}, {K::Float, "toValue"}, {K::Bool, "bFinal"}};
    if (event == "ScaleAttributesChanged")
        return {{K::Object, "scale"}, {K::Int, "fromTick"}, {K::Int, "span"}, {K::Int, "numTicks"}};
    if (event == "ButtonActivated")
        return {{K::Object, "button"}};
    if (event == "VirtualKeyPressed")
        return {{K::Byte, "key"}, {K::Bool, "bRepeat"}};
    if (event == "MouseButtonPressed")
        return {{K::Float, "pointX"}, {K::Float, "pointY"}, {K::Byte, "button"}, {K::Int, "numClicks"}};
    if (event == "ClipAttributesChanged")
        return {
            {K::Object, "clip"}, {K::Int, "hArea"}, {K::Int, "vArea"}, {K::Int, "hSize"}, {K::Int, "vSize"}};
    if (event == "ClipPositionChanged")
        return {{K::Object, "clip"}, {K::Int, "h"}, {K::Int, "v"}};
    if (event == "ChildRequestedVisibilityChange")
        return {{K::Object, "child"}, {K::Bool, "bNewVisibility"}};
    return {};
}

} // namespace

ScaleWindowFixture::ScaleWindowFixture() {
    UObject* sounds = package("Test");
    setSound = makeObject<UObject>("Set", sounds);
    clickSound = makeObject<UObject>("Click", sounds);
    dragSound = makeObject<UObject>("Drag", sounds);
}

UClass* ScaleWindowFixture::noting(const char* name, const char* super, std::initializer_list<Handler> list) {
    ClassBuilder cls(name, scriptClass(super));
    for (const Handler& handler : list) {
        const std::string_view event = handler.event;
        auto function = cls.function(handler.event);
        for (const auto& [kind, parameter] : parametersOf(event))
            function.param(kind, parameter);
        Bytecode code;
        if (event == "ChildRequestedVisibilityChange") {
            // This handler has no return value and notes nothing, so it skips the common ending
            // below.
            code.native(grantNative).end();
            function.code(code.bytes()).build();
            continue;
        }
        code.native(WindowFixture::noteEventNative).end();
        // The answer is compiled in as a constant, so a handler gives the same one at every call.
        code.op(token::Return).op(handler.answer ? token::True : token::False);
        function.returns(K::Bool).code(code.bytes()).build();
    }
    return cls.build();
}

extension::UScaleWindow* ScaleWindowFixture::scale(UClass* cls, extension::UWindow* parent, float x, float y,
                                                   float w, float h) {
    namespace s = offsets::ScaleWindow;
    auto* made = containers.make<extension::UScaleWindow>(cls, parent, x, y, w, h);
    // Set on the object and not on its class, so other scales of that class are unaffected.
    setScriptValueAt(*made, s::setSound, setSound);
    setScriptValueAt(*made, s::clickSound, clickSound);
    setScriptValueAt(*made, s::dragSound, dragSound);
    return made;
}

extension::UScaleWindow* ScaleWindowFixture::scale(extension::UWindow* parent, float x, float y, float w,
                                                   float h) {
    return scale(scriptClass("Extension.ScaleWindow"), parent, x, y, w, h);
}

std::string played(const char* sound) {
    // Covers full volume and normal pitch only; a test that plays at another volume has to spell
    // out the note itself.
    return std::string("sound ") + sound + " at None volume 1 pitch 1";
}

} // namespace hv::test
