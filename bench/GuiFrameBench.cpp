/*
 * Times GUI frames over a fixed tree of about a thousand windows, drawn into a canvas that records
 * the calls. The tree is built once, and its root, graphics context and screen size go into the
 * shared GUI state; the benchmark then passes renderRootWindow nothing but the canvas. Classes,
 * factories and offsets have to be set up before the first window, since windows are made from
 * script classes and their properties are written at bound offsets.
 */
#include "core/ScriptValues.h"
#include "extension/ExtensionFactories.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "extension/WindowDrawing.h"
#include "extension/gc/UGC.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/UTexture.h"
#include "support/ClassBuilder.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

namespace w = hv::offsets::Window;
using hv::extension::UWindow;

hv::UObject* transientObject(const char* cls, const char* name) {
    return hv::newObject(hv::test::scriptClass(cls), hv::findOrCreatePackage(hv::Name("Transient")),
                         hv::Name(name), 0x4000);
}

// A shown child at (x, y) of a fixed size, with a tiled background.
UWindow* shownChild(UWindow* parent, hv::UObject* background, float x, float y, float width, float height) {
    // The child is given its size, position and background first and is shown last, when it is
    // complete.
    UWindow* child = UWindow::newChild(parent, hv::test::scriptClass("Extension.Window"), false);
    UWindow::setHardcodedWidth(child, width);
    UWindow::setHardcodedHeight(child, height);
    hv::setScriptValueAt(*child, w::X, x);
    hv::setScriptValueAt(*child, w::Y, y);
    hv::setScriptValueAt(*child, w::Background, background);
    hv::setScriptValueAt(*child, w::bDrawRawBackground, uint32_t{1});
    UWindow::setVisibility(child, true);
    return child;
}

// A root at 1280 by 720 with a modal window holding ten panels of ten rows of nine windows: 1,012
// windows, each with a 16 by 16 background and no script handlers. Made once.
hv::extension::URootWindow* thousandWindowRoot() {
    static hv::extension::URootWindow* root = nullptr;
    if (root)
        return root;
    hv::test::buildScriptClasses({"Engine", "Extension"});
    hv::extension::registerFactories();
    hv::ClassOffsetResolver resolver;
    hv::bindEngineOffsets(resolver);
    hv::bindExtensionOffsets(resolver);
    auto* texture = hv::test::makeObject<hv::UTexture>("GuiBenchTile", hv::test::package("Test"));
    // The texture has a size of 16 by 16 but no pixel data, which is enough here because the
    // canvas records draws instead of rasterizing them.
    texture->mips.push_back({16, 16, 0, 0, {}});

    hv::extension::GuiState& state = hv::extension::guiState();
    // The screen size matches the recording canvas made in the benchmark; change both together.
    state.screenWidth = 1280;
    state.screenHeight = 720;
    state.rootGC = dynamic_cast<hv::extension::UGC*>(transientObject("Extension.GC", "GuiBenchGC"));
    root = dynamic_cast<hv::extension::URootWindow*>(transientObject("Extension.RootWindow", "GuiBenchRoot"));
    // The root is made directly and not through newChild, so its visible and sensitive flags are
    // written by hand.
    hv::setScriptValueAt(*root, w::bIsVisible, uint32_t{1});
    hv::setScriptValueAt(*root, w::bIsSensitive, uint32_t{1});
    state.root = root;
    UWindow* modal = UWindow::newChild(root, hv::test::scriptClass("Extension.ModalWindow"), false);
    UWindow::setHardcodedWidth(modal, 960.0f);
    UWindow::setHardcodedHeight(modal, 720.0f);
    UWindow::setVisibility(modal, true);
    // The count is 1 root, 1 modal, 10 panels, 100 rows and 900 cells, 1,012 in all. The sizes
    // tile exactly: nine cells of 10 fill a row of 90, ten rows of 18 fill a panel of 180, and the
    // ten panels end at x = 900 inside the modal's 960. Siblings therefore never overlap, and no
    // child reaches past its parent.
    for (int p = 0; p < 10; ++p) {
        UWindow* panel = shownChild(modal, texture, 90.0f * p, 20.0f, 90.0f, 180.0f);
        for (int r = 0; r < 10; ++r) {
            UWindow* row = shownChild(panel, texture, 0.0f, 18.0f * r, 90.0f, 18.0f);
            for (int c = 0; c < 9; ++c)
                shownChild(row, texture, 10.0f * c, 0.0f, 10.0f, 18.0f);
        }
    }
    return root;
}

// One frame of the GUI of about 1,000 windows: the layout pass and the draw of the tree into a recording
// canvas.
void BM_GuiFrameOfAThousandWindows(benchmark::State& state) {
    // Called for its effect on the shared GUI state; the returned root is not needed. It runs
    // before the loop, so building the tree is not timed.
    thousandWindowRoot();
    hv::test::RecordingCanvas canvas(1280, 720);
    size_t calls = 0;
    for (auto _ : state) {
        // Without this the calls of all frames would pile up, and the counter would grow with the
        // number of iterations instead of giving the calls of one frame.
        canvas.calls.clear();
        hv::extension::renderRootWindow(canvas);
        calls = canvas.calls.size();
        benchmark::DoNotOptimize(canvas.calls.data());
    }
    state.counters["canvas calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_GuiFrameOfAThousandWindows)->Unit(benchmark::kMicrosecond);

} // namespace
