// Runs arbitrary bytes as a list of calls of the window, flag and extension-string natives on a small tree
// (a root of a player pawn, a modal window, a shown and a hidden child), a flag base and an extension
// string. Each call is
// a native, the object it acts on and up to seven arguments of any type (constants, None, objects of the
// pool, skipped parameters, variables for the outs); whatever they are, the natives must end without a
// crash, a hang or a write outside their storage. A script error a call raises is caught and the next call
// runs.
//
// Layout: per call one byte picks the native, one the object, one the argument count (0-7); each argument
// is a kind byte followed by the bytes of its value.

#include "WindowScene.h"

#include "core/Frame.h"
#include "core/UFunction.h"
#include "support/Bytecode.h"
#include "vm/VmGlobals.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

using namespace hv;
using hv::fuzz::window::Scene;
using hv::fuzz::window::texts;

// Every window native but 1052 (which reads the ini and loads packages), every flag and string native.
std::vector<uint16_t> nativeNumbers() {
    std::vector<uint16_t> numbers = {1024, 1050, 1051};
    for (uint16_t n = 1409; n <= 1524; ++n)
        if (n != 1494 && (n < 1502 || n > 1509))
            numbers.push_back(n);
    for (uint16_t n = 1100; n <= 1146; ++n)
        if ((n <= 1106) || (n >= 1110 && n <= 1116) || (n >= 1120 && n <= 1130) || n >= 1140)
            numbers.push_back(n);
    return numbers;
}

bool returnsString(uint16_t native) {
    return native == 1469 || native == 1482 || native == 1142;
}

// Reads the input a byte at a time; past its end every byte is 0.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint32_t word() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t{byte()} << (8 * i);
        return value;
    }
    bool done() const { return at >= size; }
};

test::Bytecode argument(Reader& in, const Scene& scene) {
    test::Bytecode code;
    switch (in.byte() % 10) {
    case 0:
        return code.intConst(static_cast<int32_t>(in.word()));
    case 1: {
        const uint32_t bits = in.word();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return code.floatConst(value);
    }
    case 2:
        return code.byteConst(in.byte());
    case 3:
        return code.boolConst(in.byte() & 1);
    case 4:
        return code.nameConst(Name(texts[in.byte() % texts.size()]));
    case 5:
        return code.objectConst(scene.pool[in.byte() % scene.pool.size()]);
    case 6:
        return code.stringConst(texts[in.byte() % texts.size()]);
    case 7:
        return code.nothing();
    case 8:
        return code.instance(scene.variables[in.byte() % scene.variables.size()]);
    default:
        return code.vectorConst(static_cast<float>(in.byte()), -1.0f, 1e30f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The scene is built once and put back before every input, the objects and names an input made taken
    // back as it ends (WindowScene.h); a full reset follows an input that made more than objects (a class,
    // a package, a linker), and every 1000 inputs.
    static hv::fuzz::KeptRuntime<Scene> runtime(1000);
    hv::fuzz::KeptRuntime<Scene>::Input input(runtime);
    Scene& scene = input.state();
    static const std::vector<uint16_t> natives = nativeNumbers();
    Reader in{data, size};
    for (int calls = 0; calls < 64 && !in.done(); ++calls) {
        const uint16_t native = natives[in.byte() % natives.size()];
        UObject* object = scene.pool[in.byte() % scene.pool.size()];
        test::Bytecode code;
        for (int count = in.byte() % 8; count > 0; --count)
            code.append(argument(in, scene));
        code.end();
        scene.run->code = code.bytes();
        Frame frame;
        frame.object = scene.thing;
        frame.node = scene.run;
        frame.code = scene.run->code.data();
        NativeFunction function = vmGlobals().natives[native];
        if (!function)
            continue;
        std::string text;
        alignas(16) std::array<uint8_t, 16> value{};
        try {
            function(object, frame, returnsString(native) ? static_cast<void*>(&text) : value.data());
        } catch (const std::exception&) {
        }
    }
    return 0;
}
