/*
 * Measures struct-wide value operations and name lookup on a struct of 64 members assembled at run
 * time. makeStruct chains and lays out the properties, and the copy and init benchmarks size raw
 * byte buffers from the result. Those two run on a mix without strings and on one with some, so
 * that the cost of string members shows as the difference between the captures.
 */
#include "core/UProperty.h"
#include "core/UStruct.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using hv::PropertyKind;

// A struct of `members` properties of the given kinds, laid out. Its objects live for the whole run.
hv::UStruct* makeStruct(const std::vector<PropertyKind>& kinds) {
    auto* s = new hv::UStruct;
    // Points at the pointer to fill next, first children and then the next of the property just
    // added, so the list keeps the order of kinds.
    hv::UField** link = &s->children;
    int i = 0;
    for (PropertyKind kind : kinds) {
        auto* p = new hv::UProperty(kind);
        p->name = hv::Name("BenchMember" + std::to_string(i++));
        *link = p;
        link = &p->next;
    }
    // Comes after the whole chain is in place, since callers allocate their buffers from s->size.
    s->link();
    return s;
}

std::vector<PropertyKind> plainMembers() {
    std::vector<PropertyKind> kinds;
    for (int i = 0; i < 64; ++i)
        kinds.push_back(i % 3 == 0   ? PropertyKind::Float
                        : i % 3 == 1 ? PropertyKind::Int
                                     : PropertyKind::Object);
    return kinds;
}

std::vector<PropertyKind> membersWithStrings() {
    std::vector<PropertyKind> kinds = plainMembers();
    // Replaces indices 0, 8, ... 56, so 8 of the 64 members are strings.
    for (size_t i = 0; i < kinds.size(); i += 8)
        kinds[i] = PropertyKind::Str;
    return kinds;
}

void copyStruct(benchmark::State& state, std::vector<PropertyKind> kinds) {
    hv::UStruct* s = makeStruct(kinds);
    auto a = std::make_unique<uint8_t[]>(static_cast<size_t>(s->size));
    auto b = std::make_unique<uint8_t[]>(static_cast<size_t>(s->size));
    // The copy writes over values already living in b, so both buffers are initialised once before
    // the loop and destroyed once after it.
    s->initStruct(a.get());
    s->initStruct(b.get());
    for (auto _ : state) {
        s->copyStruct(b.get(), a.get());
        benchmark::DoNotOptimize(b.get());
    }
    s->destroyStruct(a.get());
    s->destroyStruct(b.get());
}
BENCHMARK_CAPTURE(copyStruct, plain, plainMembers());
BENCHMARK_CAPTURE(copyStruct, withStrings, membersWithStrings());

void initAndDestroyStruct(benchmark::State& state, std::vector<PropertyKind> kinds) {
    hv::UStruct* s = makeStruct(kinds);
    auto a = std::make_unique<uint8_t[]>(static_cast<size_t>(s->size));
    for (auto _ : state) {
        // Paired with the destroy in the same pass, so no iteration initialises over live values.
        s->initStruct(a.get());
        s->destroyStruct(a.get());
        benchmark::DoNotOptimize(a.get());
    }
}
BENCHMARK_CAPTURE(initAndDestroyStruct, plain, plainMembers());
BENCHMARK_CAPTURE(initAndDestroyStruct, withStrings, membersWithStrings());

void findProperty(benchmark::State& state) {
    hv::UStruct* s = makeStruct(plainMembers());
    // Built outside the timed loop; it names the member at index 40, the 41st in the chain.
    hv::Name wanted("BenchMember40");
    for (auto _ : state)
        benchmark::DoNotOptimize(s->findProperty(wanted));
}
BENCHMARK(findProperty);

} // namespace
