// The natives of class BrushBuilder: a builder script collects vertices and polys into its object's state
// and hands them to the builder target with EndBrush.
#include "brush/BrushBuilders.h"

#include "brush/FinishBuilderBrush.h"
#include "core/TokenCodes.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/system/NativeParameters.h"

#include <string>

namespace hv {

namespace {

using vm::readParameter;
using vm::storeResult;

constexpr const char* badParameters = "Bad parameters in brush builder";

// An optional parameter is read only when the call goes on; an omitted one reads as T's zero.
template <class T> T readOptional(Frame& frame) {
    return frame.peekToken() != token::EndOfParameters ? readParameter<T>(frame) : T{};
}

void beginBrush(UObject* object, Frame& frame, void*) {
    const bool merge = readParameter<bool>(frame);
    const Name group = readParameter<Name>(frame);
    frame.endParameters();
    BrushBuilderState& state = brushBuilderState(object);
    state.mergeCoplanars = merge;
    state.group = group;
    state.vertices.clear();
    state.polys.clear();
}

// The state stays as it is, so the counts and vertices can be read after the brush is written.
void endBrush(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const BrushBuilderState& state = brushBuilderState(object);
    BuilderRefusal refusal = BuilderRefusal::None;
    const bool done = finishBuilderBrush(builderTarget(), state.vertices, state.polys, state.group,
                                         state.mergeCoplanars, &refusal);
    // A script may pass any index or coordinate; the missing model is the caller's to report.
    if (!done && refusal != BuilderRefusal::NoModel)
        setBrushBuilderError(badParameters);
    storeResult(result, done);
}

void getVertexCount(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    storeResult(result, static_cast<int32_t>(brushBuilderState(object).vertices.size()));
}

void getVertex(UObject* object, Frame& frame, void* result) {
    const int32_t index = readParameter<int32_t>(frame);
    frame.endParameters();
    const std::vector<Vector>& vertices = brushBuilderState(object).vertices;
    const bool inside = index >= 0 && static_cast<size_t>(index) < vertices.size();
    storeResult(result, inside ? vertices[static_cast<size_t>(index)] : Vector{});
}

void getPolyCount(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    storeResult(result, static_cast<int32_t>(brushBuilderState(object).polys.size()));
}

void badParametersNative(UObject*, Frame& frame, void* result) {
    const std::string message = readOptional<std::string>(frame);
    frame.endParameters();
    setBrushBuilderError(message.empty() ? badParameters : message);
    storeResult(result, false);
}

void appendVertex(UObject* object, const Vector& v, void* result) {
    std::vector<Vector>& vertices = brushBuilderState(object).vertices;
    storeResult(result, static_cast<int32_t>(vertices.size()));
    vertices.push_back(v);
}

void vertexv(UObject* object, Frame& frame, void* result) {
    const Vector v = readParameter<Vector>(frame);
    frame.endParameters();
    appendVertex(object, v, result);
}

void vertex3f(UObject* object, Frame& frame, void* result) {
    const float x = readParameter<float>(frame);
    const float y = readParameter<float>(frame);
    const float z = readParameter<float>(frame);
    frame.endParameters();
    appendVertex(object, {x, y, z}, result);
}

// Poly3i and Poly4i: the direction, `corners` indices, then the optional item name and flags.
template <int corners> void polyNi(UObject* object, Frame& frame, void*) {
    const int32_t direction = readParameter<int32_t>(frame);
    std::vector<int32_t> indices;
    for (int i = 0; i < corners; ++i)
        indices.push_back(readParameter<int32_t>(frame));
    const Name item = readOptional<Name>(frame);
    const int32_t flags = readOptional<int32_t>(frame);
    frame.endParameters();
    addBuilderPoly(object, direction, indices, item, static_cast<uint32_t>(flags));
}

void polyBegin(UObject* object, Frame& frame, void*) {
    const int32_t direction = readParameter<int32_t>(frame);
    const Name item = readOptional<Name>(frame);
    const int32_t flags = readOptional<int32_t>(frame);
    frame.endParameters();
    addBuilderPoly(object, direction, {}, item, static_cast<uint32_t>(flags));
}

void polyi(UObject* object, Frame& frame, void*) {
    const int32_t index = readParameter<int32_t>(frame);
    frame.endParameters();
    std::vector<BuilderPoly>& polys = brushBuilderState(object).polys;
    if (!polys.empty())
        polys.back().indices.push_back(index);
}

// A poly is complete as soon as its indices are in.
void polyEnd(UObject*, Frame& frame, void*) {
    frame.endParameters();
}

struct BuilderNative {
    const char* name;
    NativeFunction function;
};

constexpr BuilderNative builderNatives[] = {
    {"BeginBrush", &beginBrush},
    {"EndBrush", &endBrush},
    {"GetVertexCount", &getVertexCount},
    {"GetVertex", &getVertex},
    {"GetPolyCount", &getPolyCount},
    {"BadParameters", &badParametersNative},
    {"Vertexv", &vertexv},
    {"Vertex3f", &vertex3f},
    {"Poly3i", &polyNi<3>},
    {"Poly4i", &polyNi<4>},
    {"PolyBegin", &polyBegin},
    {"Polyi", &polyi},
    {"PolyEnd", &polyEnd},
};

} // namespace

void registerBrushBuilderNatives() {
    for (const BuilderNative& native : builderNatives)
        registerNativeByName("BrushBuilder", native.name, native.function);
}

} // namespace hv
