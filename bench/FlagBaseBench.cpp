// The flag database against a std::unordered_map: 10,000 int flags, about 156 to each of the 64 chains,
// set once, then read by name. The chains are walked from their heads, so a read costs a walk of half a
// chain on average where the map hashes once.
#include "extension/ExtensionFactories.h"
#include "extension/flags/UFlagBase.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int flagCount = 10000;
// The same type goes to setFlag, findFlag and flagValue, and the value's bytes are then copied as
// a 32-bit int, so the type and the copied size have to change together.
constexpr uint8_t intType = 2;

// The names are made once, outside the timed loops, so the benchmarks measure the flag lookup and
// not the building of strings.
const std::vector<hv::Name>& flagNames() {
    static const std::vector<hv::Name> names = [] {
        std::vector<hv::Name> list;
        for (int i = 0; i < flagCount; ++i)
            list.emplace_back("Mission_" + std::to_string(i));
        return list;
    }();
    return names;
}

// Fills the flag base on the first call and shares it between the read and update benchmarks.
// Updates overwrite the values but leave the set of names as it is.
hv::extension::UFlagBase* fullFlagBase() {
    static hv::extension::UFlagBase* base = nullptr;
    if (base)
        return base;
    hv::test::buildScriptClasses({"Engine", "Extension"});
    hv::test::ClassBuilder("FlagInt", hv::test::scriptClass("Extension.Flag"), hv::test::package("Extension"))
        .intProperty("intValue")
        .build();
    hv::extension::registerFactories();
    hv::ClassOffsetResolver resolver;
    hv::bindEngineOffsets(resolver);
    hv::bindExtensionOffsets(resolver);
    base = hv::extension::asFlagBase(hv::test::makeScriptObject("Extension.FlagBase", "Flags"));
    for (int i = 0; i < flagCount; ++i) {
        // The third argument is true here, where the flags are new, and false in
        // BM_FlagBaseUpdate, where each name has already been set.
        uint8_t* slot = hv::extension::flagValue(base->setFlag(flagNames()[i], intType, true, false, 0), intType);
        // Flag i starts with the value i. The slot is a plain byte pointer, so memcpy moves the
        // value without assuming its alignment or type.
        std::memcpy(slot, &i, sizeof i);
    }
    return base;
}

void BM_FlagBaseRead(benchmark::State& state) {
    hv::extension::UFlagBase* base = fullFlagBase();
    const std::vector<hv::Name>& names = flagNames();
    int64_t sum = 0;
    size_t next = 0;
    for (auto _ : state) {
        int32_t value = 0;
        std::memcpy(&value, hv::extension::flagValue(base->findFlag(names[next], intType), intType), sizeof value);
        sum += value;
        // 7919 shares no factor with 10,000, so the steps 0, 7919, 5838, 3757 and so on visit
        // every name once before any repeats, in an order far from that of insertion.
        next = (next + 7919) % names.size();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FlagBaseRead);

void BM_FlagBaseUpdate(benchmark::State& state) {
    hv::extension::UFlagBase* base = fullFlagBase();
    const std::vector<hv::Name>& names = flagNames();
    size_t next = 0;
    int32_t value = 0;
    for (auto _ : state) {
        uint8_t* slot = hv::extension::flagValue(base->setFlag(names[next], intType, false, false, 0), intType);
        std::memcpy(slot, &++value, sizeof value);
        next = (next + 7919) % names.size();
    }
}
BENCHMARK(BM_FlagBaseUpdate);

// The baseline uses the same names, values and stride as the flag read, so the two differ in the
// lookup alone. The keys are stored beforehand, and no string is built while timing.
void BM_UnorderedMapRead(benchmark::State& state) {
    std::unordered_map<std::string, int32_t> map;
    std::vector<std::string> keys;
    for (int i = 0; i < flagCount; ++i) {
        keys.push_back("Mission_" + std::to_string(i));
        map.emplace(keys.back(), i);
    }
    int64_t sum = 0;
    size_t next = 0;
    for (auto _ : state) {
        // Every key was inserted above, so the result of find is used without a check against
        // end().
        sum += map.find(keys[next])->second;
        next = (next + 7919) % keys.size();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_UnorderedMapRead);

} // namespace
