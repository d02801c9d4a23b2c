// One frame of the class defaults window for a class of 240 editable properties in twelve categories:
// the defaultproperties text made twice and every row drawn. The GUI's own GL drawing is left out.
#include "BuildPaths.h"
#include "GuiBenchWindow.h"

#include "editor/program/Editor.h"
#include "package/ClassLookup.h"
#include "package/ObjectSystem.h"
#include "support/ClassBuilder.h"
#include "vm/startup/Runtime.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

namespace {

constexpr int frameWidth = 1600;
constexpr int frameHeight = 900;

hv::UClass* wideClass() {
    hv::test::ClassBuilder builder("BenchDefaults", hv::findClass("Core.Object"));
    for (int i = 0; i < 240; ++i) {
        const std::string name = "Value" + std::to_string(i);
        const std::string category = "Group" + std::to_string(i % 12);
        // The type repeats every 4 properties and the category every 12, so each category holds 20
        // properties of a single type: Group0 gets Value0, Value12, Value24 and so on, all ints,
        // and Group1 only floats.
        switch (i % 4) {
        case 0:
            builder.intProperty(name);
            break;
        case 1:
            builder.floatProperty(name);
            break;
        case 2:
            builder.boolProperty(name);
            break;
        default:
            builder.strProperty(name);
            break;
        }
        builder.flags(1).category(category);
    }
    return builder.build();
}

void BM_ClassDefaultsFrame(benchmark::State& state) {
    ::bench::GuiBenchWindow window(state, frameWidth, frameHeight);
    if (!window.isOpen())
        return;
    {
        hv::setEditorMode(true);
        hv::startRuntime(HV_GAME_DATA_TREE);
        // Declared inside the block so that the editor is destroyed before the window whose handle
        // and options it was given.
        hv::editor::Editor editor(window.program.window, window.options, "halvan");
        hv::UClass* cls = wideClass();
        editor.properties().showClassDefaults(cls);
        // ImGui needs every NewFrame closed before the next one starts. Render closes it and
        // builds the draw lists, which nothing here passes on to a renderer.
        auto frame = [&] {
            ImGui::NewFrame();
            editor.properties().classDefaultsWindow();
            ImGui::Render();
        };
        // One untimed frame keeps first-use work, such as creating the ImGui window, out of the
        // figures.
        frame();
        for (auto _ : state)
            frame();
        state.counters["properties"] = static_cast<double>(cls->properties.size());
    }
}
BENCHMARK(BM_ClassDefaultsFrame)->Unit(benchmark::kMillisecond);

} // namespace
