// The undo history's whole copies: undoing and redoing an edit of a large model against copying the same
// bytes with memcpy, and the memory a history holds after many brush edits.
#include "editor/level/EditorHistory.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A level-sized model: 50k nodes and surfaces, 100k verts and points.
void fillModel(hv::UModel& model) {
    model.nodes.resize(50000);
    model.surfs.resize(50000);
    model.verts.resize(100000);
    model.points.resize(100000);
    model.vectors.resize(50000);
}

size_t arrayBytes(const hv::UModel& model) {
    return model.nodes.size() * sizeof(hv::BspNode) + model.surfs.size() * sizeof(hv::BspSurf) +
           model.verts.size() * sizeof(hv::Vert) +
           (model.points.size() + model.vectors.size()) * sizeof(hv::Vector);
}

// One iteration is an undo and a redo: two whole restores of the model's arrays.
void BM_HistoryUndoRedoLargeModel(benchmark::State& state) {
    auto model = std::make_unique<hv::UModel>();
    fillModel(*model);
    hv::EditorHistory history;
    history.begin(nullptr, {model.get()}, "Edit");
    model->points.resize(100003);
    history.commit();
    for (auto _ : state) {
        history.undo();
        history.redo();
        benchmark::DoNotOptimize(model->points.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2 * arrayBytes(*model)));
}
BENCHMARK(BM_HistoryUndoRedoLargeModel)->Unit(benchmark::kMillisecond);

// The floor: the same bytes, twice, with memcpy into buffers that already exist.
void BM_MemcpyLargeModelArrays(benchmark::State& state) {
    hv::UModel model;
    fillModel(model);
    const size_t bytes = arrayBytes(model);
    std::vector<uint8_t> from(bytes, 1);
    std::vector<uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        std::memcpy(from.data(), to.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2 * bytes));
}
BENCHMARK(BM_MemcpyLargeModelArrays)->Unit(benchmark::kMillisecond);

template <class T> size_t held(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

// The heap the snapshots of a history hold, counted from its transactions (the heap statistics of the
// sanitizer builds count nothing).
size_t historyBytes(const hv::EditorHistory& history) {
    size_t bytes = 0;
    auto native = [&bytes](const std::shared_ptr<const hv::EditorHistory::NativeState>& state) {
        if (state == nullptr)
            return;
        if (state->model) {
            const hv::BspModel& m = state->model->arrays;
            bytes += held(m.vectors) + held(m.points) + held(m.nodes) + held(m.surfs) + held(m.verts) +
                     held(m.zones) + held(m.lightMaps) + held(m.lightBits) + held(m.bounds) +
                     held(m.leafHulls) + held(m.leaves) + held(m.lights);
        }
        if (state->polys) {
            bytes += held(*state->polys);
            for (const hv::Poly& poly : *state->polys)
                bytes += held(poly.vertices);
        }
    };
    for (const hv::EditorHistory::Transaction& transaction : history.undoStack)
        for (const hv::EditorHistory::ObjectState& object : transaction.objects) {
            native(object.nativeBefore);
            native(object.nativeAfter);
        }
    return bytes;
}

// 1000 brush edits of a brush model with 1000 four-cornered polys and its pools; the counter is the heap
// its snapshots hold afterwards, which grows with every commit until the history is cleared.
void BM_HistoryMemoryAfterEdits(benchmark::State& state) {
    for (auto _ : state) {
        auto model = std::make_unique<hv::UModel>();
        auto polys = std::make_unique<hv::UPolys>();
        model->polys = polys.get();
        model->points.resize(4000);
        model->vectors.resize(1000);
        polys->polys.resize(1000);
        for (hv::Poly& poly : polys->polys)
            poly.vertices.resize(4);
        hv::EditorHistory history;
        for (int edit = 0; edit < 1000; ++edit) {
            history.begin(nullptr, {model.get(), polys.get()}, "Brush edit");
            polys->polys[static_cast<size_t>(edit)].vertices[0].z += 1.0f;
            history.commit();
        }
        state.counters["history_MB"] = static_cast<double>(historyBytes(history)) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(history.undoCount());
    }
}
BENCHMARK(BM_HistoryMemoryAfterEdits)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
