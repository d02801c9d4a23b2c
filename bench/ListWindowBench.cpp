/*
 * Times four operations of one 10,000-row list window (sorting by two keys, drawing, finding a row
 * by a typed character, finding a row by id) and a plain stable sort to compare the first with.
 * The window is built on first use and kept in a static, so the benchmarks share it and the state
 * the others left in it. Each therefore takes a copy of the rows as first added, and those that
 * work on the window put that copy back before measuring, which lets them run alone or in another
 * order.
 */
#include "core/ScriptValues.h"
#include "extension/ExtensionFactories.h"
#include "extension/GuiState.h"
#include "extension/gc/UGC.h"
#include "extension/widgets/UListWindow.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/UFont.h"
#include "package/resources/UTexture.h"
#include "support/ClassBuilder.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using hv::extension::ListRow;
using hv::extension::UListWindow;

constexpr int rowCount = 10000;

// Objects go into the Transient package, looked up by name at each call. The result has the base
// type, so callers cast it to the class they asked for.
hv::UObject* transientObject(const char* cls, const char* name) {
    return hv::newObject(hv::test::scriptClass(cls), hv::findOrCreatePackage(hv::Name("Transient")),
                         hv::Name(name), 0x4000);
}

// 10,000 rows of a name, a number and a duration in a scrambled order, three columns typed as text,
// number and time, on a font whose every byte has a glyph 8 by 16. Made once; the rows as added are kept.
UListWindow* bigList(std::vector<ListRow>& added) {
    static UListWindow* list = nullptr;
    static std::vector<ListRow> rows;
    // Later calls skip the whole setup and hand out the saved rows, not the window's current ones,
    // which an earlier benchmark may have sorted, selected or renamed.
    if (list) {
        added = rows;
        return list;
    }
    // The classes, factories and offsets have to be in place first: the code below creates objects
    // of these classes and writes their properties through the bound offsets.
    hv::test::buildScriptClasses({"Engine", "Extension"});
    hv::extension::registerFactories();
    hv::ClassOffsetResolver resolver;
    hv::bindEngineOffsets(resolver);
    hv::bindExtensionOffsets(resolver);
    auto* page = hv::test::makeObject<hv::UTexture>("ListBenchPage", hv::test::package("Test"));
    page->mips.push_back({256, 256, 0, 0, {}});
    auto* font = hv::test::makeObject<hv::UFont>("ListBenchFont", hv::test::package("Test"));
    font->charsPerPage = 256;
    font->pages.resize(1);
    font->pages[0].texture = page;
    for (int32_t c = 0; c < 256; ++c)
        font->pages[0].glyphs.push_back({c, 0, 8, 16});

    list = dynamic_cast<UListWindow*>(transientObject("Extension.ListWindow", "ListBench"));
    list->setFonts(font);
    hv::setScriptValueAt(*list, hv::offsets::Window::Width, 600.0f);
    hv::setScriptValueAt(*list, hv::offsets::ListWindow::focusLine, int32_t{-1});
    list->columnList.resize(3);
    list->columnList[0].width = 300.0f;
    list->columnList[1].type = 1;
    list->columnList[2].type = 2;
    for (int i = 0; i < rowCount; ++i) {
        // 7919 shares no factor with 10000, so every value from 0 to 9999 comes up exactly once.
        // Row 1 gets 7919 and row 2 gets 5838, since 15838 wraps around.
        const int scrambled = static_cast<int>((static_cast<int64_t>(i) * 7919) % rowCount);
        // Fields are separated by semicolons in column order. For 7919 the text is
        // "item419;1979.750000;131:59". With 500 different names, each one appears on 20 rows.
        const std::string text = "item" + std::to_string(scrambled % 500) + ";" + std::to_string(scrambled * 0.25) +
                                 ";" + std::to_string(scrambled / 60) + ":" + std::to_string(scrambled % 60);
        list->addRow(text, 0);
    }
    // Copied after the rows went through addRow, so the saved rows carry the ids that the lookup
    // benchmark searches for.
    rows = list->rowList;
    added = rows;
    return list;
}

// Text ascending, then number descending: most names repeat, so the second key decides often.
void twoKeys(UListWindow& list) {
    list.sortKeys = {{0, 0, 0}, {1, 1, 0}};
}

void BM_ListWindowResortTwoKeys(benchmark::State& state) {
    std::vector<ListRow> added;
    UListWindow* list = bigList(added);
    twoKeys(*list);
    for (auto _ : state) {
        // The rows are put back in their scrambled order with the clock stopped. Without this,
        // every pass after the first would sort rows that are already in order.
        state.PauseTiming();
        list->rowList = added;
        state.ResumeTiming();
        list->resortRows();
        benchmark::DoNotOptimize(list->rowList.data());
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

// The floor: std::stable_sort of the same order on keys parsed beforehand.
void BM_ListWindowStableSortOfParsedKeys(benchmark::State& state) {
    std::vector<ListRow> added;
    bigList(added);
    struct Parsed {
        // A view into the strings of the added rows, so those rows must stay alive and unchanged
        // while the parsed keys are in use.
        std::string_view name;
        double number;
        int32_t id;
    };
    std::vector<Parsed> parsed;
    for (const ListRow& row : added)
        parsed.push_back({row.fields[0], std::strtod(row.fields[1].c_str(), nullptr), row.id});
    std::vector<Parsed> work;
    for (auto _ : state) {
        state.PauseTiming();
        work = parsed;
        state.ResumeTiming();
        // Equal names are decided by the larger number: of the two item419 rows made from 419 and
        // 7919, the one with 1979.75 comes before the one with 104.75. The id takes no part in the
        // comparison.
        std::stable_sort(work.begin(), work.end(), [](const Parsed& a, const Parsed& b) {
            if (a.name != b.name)
                return a.name < b.name;
            return a.number > b.number;
        });
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

// One draw of the list with a 1280 by 720 clip: the rows it touches drawn, the others passed over.
void BM_ListWindowDraw(benchmark::State& state) {
    std::vector<ListRow> added;
    UListWindow* list = bigList(added);
    list->rowList = added;
    // Marks rows 0, 3, 6 and so on up to 9999, 3334 in all, so the draw meets both selected and
    // unselected rows.
    for (size_t i = 0; i < added.size(); i += 3)
        list->rowList[i].selected = 1;
    hv::test::RecordingCanvas canvas(1280, 720);
    auto* gc = dynamic_cast<hv::extension::UGC*>(transientObject("Extension.GC", "ListBenchGC"));
    hv::extension::GuiState& gui = hv::extension::guiState();
    gui.drawCanvas = &canvas;
    gc->resetFromWindow(list, 0.0f, 0.0f);
    gc->resetClip(0.0f, 0.0f, 1280.0f, 720.0f);
    size_t calls = 0;
    for (auto _ : state) {
        // Emptied for each draw, so the recording does not grow from pass to pass and the counter
        // reports the calls of a single draw.
        canvas.calls.clear();
        list->draw(gc);
        calls = canvas.calls.size();
        benchmark::DoNotOptimize(canvas.calls.data());
    }
    // The canvas is local to this function while the GUI state outlives it, so the pointer must be
    // cleared before returning.
    gui.drawCanvas = nullptr;
    state.counters["canvas calls"] = static_cast<double>(calls);
}

// A typed character that only the last row's name starts with: the search runs over every row.
void BM_ListWindowHotKeySearch(benchmark::State& state) {
    std::vector<ListRow> added;
    UListWindow* list = bigList(added);
    list->rowList = added;
    // The other names all begin with "item", so "z" can match only here. The change stays in the
    // shared window until another benchmark restores the rows.
    list->rowList.back().fields[0] = "zebra";
    hv::setScriptValueAt(*list, hv::offsets::ListWindow::bHotKeys, uint32_t{1});
    std::string* typed = hv::extension::listStringAt(*list, hv::offsets::ListWindow::hotKeyString);
    bool found = false;
    for (auto _ : state) {
        // Cleared before each key press so that every pass starts from the same empty search text.
        typed->clear();
        found = list->keyPressed("z");
    }
    // Reports an error instead of a time if the last search missed, since a miss would not be the
    // case meant to be measured.
    if (!found)
        state.SkipWithError("no row found");
    state.SetItemsProcessed(state.iterations() * rowCount);
}

// The row id of the last line looked up: a walk over every row.
void BM_ListWindowLookupById(benchmark::State& state) {
    std::vector<ListRow> added;
    UListWindow* list = bigList(added);
    list->rowList = added;
    const int32_t last = list->rowList.back().id;
    for (auto _ : state)
        benchmark::DoNotOptimize(list->lineOf(last));
    state.SetItemsProcessed(state.iterations() * rowCount);
}

} // namespace

BENCHMARK(BM_ListWindowResortTwoKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListWindowStableSortOfParsedKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListWindowDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListWindowHotKeySearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListWindowLookupById)->Unit(benchmark::kMicrosecond);
