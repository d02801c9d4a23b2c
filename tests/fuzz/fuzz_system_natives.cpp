// Runs arbitrary bytes as the body of a script function with the system natives registered, on an object
// of a synthetic class with a variable of every kind the natives take: whatever the code hands them, the
// natives must end with a result or a thrown error, never a crash, a hang or a write outside a variable.
// Critical errors throw; the natives that write settings files are left out.

#include "SyntheticClass.h"

#include "vm/natives/NativeRegistry.h"
#include "vm/system/SystemNatives.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

namespace {

using namespace hv;
using namespace hv::fuzz;
using K = PropertyKind;

UStruct* makeStruct(UStruct* owner, std::string_view name, K kind, const char* const (&members)[3]) {
    UStruct* s = hv::fuzz::makeStruct(owner, name);
    for (const char* member : members)
        add(s, kind, member);
    return s;
}

// Object indexes of the class's variables, in declaration order, from 3 on (after the package and the
// class): Count 3, Ratio 4, Small 5, Flag 6, Tag 7, Label 8, Other 9, Numbers 10, Position 11, Turn 12.
struct Synthetic {
    UClass* cls = nullptr;
    UFunction* run = nullptr;
    UObject* thing = nullptr;
    std::unique_ptr<ScriptBaseline> baseline;

    void restore() const { baseline->restore(); }

    Synthetic() {
        UObject* package = make<UObject>("Fuzz", nullptr);
        cls = make<UClass>("Thing", package);
        add(cls, K::Int, "Count");
        add(cls, K::Float, "Ratio");
        add(cls, K::Byte, "Small");
        add(cls, K::Bool, "Flag");
        add(cls, K::Name, "Tag");
        add(cls, K::String, "Label");
        add(cls, K::Object, "Other");
        add(cls, K::Int, "Numbers")->arrayDim = 4;
        UProperty* position = add(cls, K::Struct, "Position");
        UProperty* turn = add(cls, K::Struct, "Turn");
        position->structType = makeStruct(cls, "Vector", K::Float, {"X", "Y", "Z"});
        turn->structType = makeStruct(cls, "Rotator", K::Int, {"Pitch", "Yaw", "Roll"});
        run = make<UFunction>("Run", cls);
        append(cls, run);
        cls->bind();
        thing = instantiate(cls, "Thing0");

        registerSystemNatives();
        // Saving configuration writes files; the fuzzer must not.
        registerNative(536, nullptr);
        vm::setCriticalHandler(nullptr);
        baseline = std::make_unique<ScriptBaseline>(cls, std::initializer_list<UObject*>{thing});
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The class is built once and put back before every input (no prepared form of one body meets the
    // next, whose bytes replace it in place); a full reset follows an input that left objects or names
    // behind, and every 1000 inputs. Loops stop after loopJumps jumps, nesting at nestingLevels levels
    // and calls at callsNested bodies (SyntheticClass.h); -max_len=1024 (scripts/fuzz.sh).
    static KeptRuntime<Synthetic> runtime(1000);
    KeptRuntime<Synthetic>::Input input(runtime);
    Synthetic& s = input.state();
    loadInput(s.thing, s.run, data, size);

    runCode(s.thing, s.run, nullptr);
    return 0;
}
