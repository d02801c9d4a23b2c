#include "natives/canvas/WrapFontText.h"
#include "package/resources/UFont.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A font of 8-pixel glyphs for every byte, and 4 KB of words of 1 to 9 letters.
std::unique_ptr<hv::UFont> benchFont() {
    auto font = std::make_unique<hv::UFont>();
    font->pages.resize(1);
    font->pages[0].glyphs.assign(256, {0, 0, 8, 8});
    return font;
}

std::string benchText() {
    std::string text;
    for (uint32_t i = 0; text.size() < 4096; ++i) {
        text.append(1 + i * 7 % 9, static_cast<char>('a' + i % 26));
        text += ' ';
    }
    text.resize(4096);
    return text;
}

// Wrapped at a HUD's width (about 80 glyphs a line), and at a width nothing exceeds (one long line, where
// every candidate is measured from the start again).
void BM_WrapFontText4K(benchmark::State& state) {
    const auto font = benchFont();
    const std::string text = benchText();
    const auto wrapWidth = static_cast<float>(state.range(0));
    std::vector<hv::WrappedLine> lines;
    for (auto _ : state) {
        lines.clear();
        float maxWidth = 0.0f;
        benchmark::DoNotOptimize(hv::wrapFontText(font.get(), text, &lines, maxWidth, wrapWidth, 0.0f));
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WrapFontText4K)->Arg(640)->Arg(1 << 30)->Unit(benchmark::kMicrosecond);

} // namespace
