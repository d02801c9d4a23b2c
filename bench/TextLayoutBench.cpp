#include "extension/gc/TextLayout.h"
#include "package/resources/UFont.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Rows of 200,000 bytes of words, a few metacharacters and newlines, wrapped at 400 units: the text of an
// edit window at its largest.
void BM_LayoutTextRowsOfAFullEditWindow(benchmark::State& state) {
    hv::UFont font;
    font.charsPerPage = 256;
    font.pages.resize(1);
    for (int32_t c = 0; c < 256; ++c)
        font.pages[0].glyphs.push_back({c, 0, 6 + c % 3, 10});
    hv::extension::TextStyle style;
    style.normalFont = &font;
    style.boldFont = &font;
    style.parseMetachars = 1;
    std::string text;
    const std::string words[] = {"window ", "layout ", "|bbold|!b ", "text ", "|cff8000colour ", "a ", "line\n"};
    for (size_t i = 0; text.size() < 200000; ++i)
        text += words[(i * 7 + i / 3) % 7];
    text.resize(200000);
    for (auto _ : state) {
        auto rows = hv::extension::layoutTextRows(style, text, 400.0f);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LayoutTextRowsOfAFullEditWindow)->Unit(benchmark::kMillisecond);

} // namespace
