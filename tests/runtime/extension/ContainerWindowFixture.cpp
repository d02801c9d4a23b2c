/*
 * Builds the script classes and child windows that container window tests use. Small bytecode
 * functions are assembled into subclasses, either to note an event and answer it or to report a
 * fixed granularity. Windows are then created under a parent, with visibility and rectangle
 * written straight into their script values so that no layout decides them. The constructor has to
 * run before sized windows are made, because it registers their native factory and builds their
 * class.
 */
#include "runtime/extension/ContainerWindowFixture.h"

#include "core/ScriptValues.h"
#include "core/TokenCodes.h"
#include "package/NativeFactories.h"
#include "runtime/extension/WindowFixture.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <memory>
#include <string_view>
#include <utility>

namespace hv::test {

namespace {

using K = PropertyKind;

// Parameters in the order the built function declares them. An event without an entry gets an
// empty list, which is how ConfigurationChanged is built.
std::vector<std::pair<K, const char*>> parametersOf(std::string_view event) {
    if (event == "ClipAttributesChanged")
        return {
            {K::Object, "clip"}, {K::Int, "hArea"}, {K::Int, "vArea"}, {K::Int, "hSize"}, {K::Int, "vSize"}};
    if (event == "ClipPositionChanged")
        return {{K::Object, "clip"}, {K::Int, "h"}, {K::Int, "v"}};
    if (event == "ToggleChanged")
        return {{K::Object, "button"}, {K::Bool, "bNewToggle"}};
    if (event == "DrawWindow")
        return {{K::Object, "gc"}};
    if (event == "ChildRequestedReconfiguration")
        return {{K::Object, "child"}};
    return {};
}

// Every event but these two is built as a bool function, so another event without a result has to
// be added here.
bool returnsBool(std::string_view event) {
    return event != "ConfigurationChanged" && event != "DrawWindow";
}

} // namespace

void SizedWindow::parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                               float& height) {
    ++queries;
    // Recorded before the answers below overwrite width and height, which serve as both input and
    // output.
    givenWidth = widthGiven ? width : std::numeric_limits<float>::quiet_NaN();
    givenHeight = heightGiven ? height : std::numeric_limits<float>::quiet_NaN();
    if (!widthGiven)
        width = preferredWidth;
    if (!heightGiven)
        height = preferredHeight;
}

void SizedWindow::parentRequestedGranularity(float& horizontal, float& vertical) {
    horizontal = granularityH;
    vertical = granularityV;
}

ContainerWindowFixture::ContainerWindowFixture() {
    // The factory is registered under the same name as the class built below; make depends on that
    // match, since its dynamic_cast gives null for any other native type.
    registerFactory(Name("SizedWindow"),
                    [] { return std::unique_ptr<UObject>(std::make_unique<SizedWindow>()); });
    sizedClass = ClassBuilder("SizedWindow", scriptClass("Extension.Window")).build();
}

UClass* ContainerWindowFixture::handlers(const char* name, const char* super,
                                         std::initializer_list<Handler> list) {
    ClassBuilder cls(name, scriptClass(super));
    for (const Handler& handler : list) {
        auto function = cls.function(handler.event);
        for (const auto& [kind, parameter] : parametersOf(handler.event))
            function.param(kind, parameter);
        Bytecode code;
        // The note comes before the return, so the event is recorded whatever the handler answers.
        code.native(WindowFixture::noteEventNative).end();
        if (returnsBool(handler.event)) {
            code.op(token::Return).op(handler.answer ? token::True : token::False);
            function.returns(K::Bool);
        }
        function.code(code.bytes()).build();
    }
    return cls.build();
}

UClass* ContainerWindowFixture::granularityClass(const char* name, const char* super, float h, float v) {
    ClassBuilder cls(name, scriptClass(super));
    auto function = cls.function("ParentRequestedGranularity");
    function.outParam(K::Float, "hGranularity");
    // Taken right after its outParam, because lastProperty moves on with the next one and the
    // assignments below address each parameter by its property.
    const UProperty* hParameter = function.lastProperty();
    function.outParam(K::Float, "vGranularity");
    const UProperty* vParameter = function.lastProperty();
    Bytecode code;
    code.let().local(hParameter).floatConst(h);
    code.let().local(vParameter).floatConst(v);
    function.code(code.bytes()).build();
    return cls.build();
}

extension::UWindow* ContainerWindowFixture::place(UClass* cls, extension::UWindow* parent, float x, float y,
                                                  float w, float h) {
    namespace o = offsets::Window;
    extension::UWindow* window = extension::UWindow::newChild(parent, cls, true);
    // Shown whatever the parent's script would grant.
    setScriptValueAt(*window, o::bIsVisible, uint32_t{1});
    setScriptValueAt(*window, o::X, x);
    setScriptValueAt(*window, o::Y, y);
    setScriptValueAt(*window, o::Width, w);
    setScriptValueAt(*window, o::Height, h);
    window->layoutX = x;
    window->layoutY = y;
    // This also drops events that were pending before the call, so a test has to take those it
    // wants before placing another window.
    takeEvents();
    return window;
}

SizedWindow* ContainerWindowFixture::sized(extension::UWindow* parent, float width, float height) {
    // Created at 0 by 0 and given its preferred size afterwards, so a query during creation would
    // still see 0 by 0.
    auto* window = make<SizedWindow>(sizedClass, parent, 0, 0, 0, 0);
    window->preferredWidth = width;
    window->preferredHeight = height;
    return window;
}

} // namespace hv::test
