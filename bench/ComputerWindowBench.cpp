/*
 * Times the drawing of a computer window on the CPU alone, with a canvas that records calls in
 * place of a renderer. The fixture sets up classes, factories and offsets and fills one terminal.
 * The benchmark then puts its canvas into the shared GUI state, resets a GC and has the terminal
 * draw through it repeatedly.
 */
#include "extension/ExtensionFactories.h"
#include "extension/GuiState.h"
#include "extension/gc/UGC.h"
#include "extension/widgets/UComputerWindow.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/UFont.h"
#include "package/resources/UTexture.h"
#include "support/ClassBuilder.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"

#include <benchmark/benchmark.h>

namespace {

using hv::extension::ComputerEvent;
using hv::extension::UComputerWindow;

// Looks up a script class that must already be built, so the benchmark calls fullTerminal() before
// it asks for its GC.
hv::UObject* transientObject(const char* cls, const char* name) {
    return hv::newObject(hv::test::scriptClass(cls), hv::findOrCreatePackage(hv::Name("Transient")),
                         hv::Name(name), 0x4000);
}

// A terminal of 80 by 25 cells of 8 by 16 holding 2,000 characters (a full screen), half of them still
// fading in, with a font whose every byte has a glyph. Made once.
UComputerWindow* fullTerminal() {
    static UComputerWindow* terminal = nullptr;
    if (terminal)
        return terminal;
    hv::test::buildScriptClasses({"Engine", "Extension"});
    hv::extension::registerFactories();
    hv::ClassOffsetResolver resolver;
    hv::bindEngineOffsets(resolver);
    hv::bindExtensionOffsets(resolver);
    auto* page = hv::test::makeObject<hv::UTexture>("TerminalBenchPage", hv::test::package("Test"));
    page->mips.push_back({256, 256, 0, 0, {}});
    auto* font = hv::test::makeObject<hv::UFont>("TerminalBenchFont", hv::test::package("Test"));
    font->charsPerPage = 256;
    font->pages.resize(1);
    font->pages[0].texture = page;
    for (int32_t c = 0; c < 256; ++c)
        font->pages[0].glyphs.push_back({c, 0, 8, 16});

    // The cast gives null unless the object really is a UComputerWindow, which is why the
    // factories are registered first.
    terminal = dynamic_cast<UComputerWindow*>(transientObject("Extension.ComputerWindow", "TerminalBench"));
    terminal->textFont() = font;
    terminal->fontWidth() = 8;
    terminal->fontHeight() = 16;
    terminal->fadeSpeed() = 1.0f;
    for (int32_t i = 0; i < 2000; ++i) {
        ComputerEvent& item = terminal->displayItems.emplace_back();
        // Fills the screen row by row: i = 1999 becomes an X in column 79 of row 24, the last
        // cell, with time 0.5 as i is odd.
        item.character = static_cast<uint8_t>('A' + i % 26);
        item.column = i % 80;
        item.row = i / 80;
        item.time = i % 2 ? 0.5f : 0.0f;
    }
    return terminal;
}

// One draw of a full terminal screen through the GC into a recording canvas.
void BM_ComputerWindowDrawTwoThousandCharacters(benchmark::State& state) {
    UComputerWindow* terminal = fullTerminal();
    hv::test::RecordingCanvas canvas(1280, 720);
    auto* gc = dynamic_cast<hv::extension::UGC*>(transientObject("Extension.GC", "TerminalBenchGC"));
    hv::extension::GuiState& gui = hv::extension::guiState();
    gui.drawCanvas = &canvas;
    gc->resetFromWindow(nullptr, 0.0f, 0.0f);
    gc->resetClip(0.0f, 0.0f, 1280.0f, 720.0f);
    size_t calls = 0;
    for (auto _ : state) {
        // Cleared for each draw, or the list would grow with every iteration and the count would
        // no longer be that of one draw.
        canvas.calls.clear();
        terminal->draw(gc);
        calls = canvas.calls.size();
        benchmark::DoNotOptimize(canvas.calls.data());
    }
    // The canvas is a local, so the shared state must not keep its address after this function
    // returns.
    gui.drawCanvas = nullptr;
    state.counters["canvas calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_ComputerWindowDrawTwoThousandCharacters)->Unit(benchmark::kMicrosecond);

} // namespace
