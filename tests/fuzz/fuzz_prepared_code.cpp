// Runs arbitrary bytes as the body of a script function three times: on the checked path only, then
// twice with prepared code on (the first run prepares what it finds valid, the second trusts it), the body
// verified and run on the fast path where it passes verification. All three must end the same way: the same
// fault or none, the same end position, the same values in the locals, in both objects and in the class
// defaults, the same assertion count. The first two run in the differential mode
// (support/DifferentialRun.h), which also compares the natives they enter. A difference aborts.

#include "StepFrameClass.h"
#include "support/DifferentialRun.h"

#include "core/TokenCodes.h"

#include "vm/ErrorReporting.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedCode.h"
#include "vm/interpreter/RunCode.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/system/SystemNatives.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace hv;
using namespace hv::fuzz;
using hv::fuzz::step::makeFunction;
using hv::fuzz::step::Synthetic;

namespace {

// One value as text. Objects made by the run are named by a counter that differs from run to run:
// they are shown by their class.
std::string valueOf(const UProperty* property, const uint8_t* at, uint32_t firstNew) {
    if (property->kind == PropertyKind::Object || property->kind == PropertyKind::Class) {
        const UObject* object = *reinterpret_cast<UObject* const*>(at);
        if (object && object->objectIndex >= firstNew)
            return "new " + (object->objectClass ? object->objectClass->name.str() : std::string("?"));
    }
    return property->exportText(at);
}

// Every value of the struct as text, one property after the other.
std::string valuesOf(const UStruct* layout, const uint8_t* block, uint32_t firstNew) {
    std::string text;
    for (const UProperty* property : layout->properties) {
        for (int32_t i = 0; i < property->arrayDim; ++i)
            text += valueOf(property, block + property->offset + i * property->elementSize(), firstNew) + '|';
    }
    return text;
}

// The synthetic class with the system natives, each operator native that verified code runs fused declared
// with its return value, so that bodies reach the fused forms. The declarations are made after every other
// object, whose indexes the fixtures hold.
struct WithOperators : Synthetic {
    WithOperators() {
        registerSystemNatives();
        const auto* vector = dynamic_cast<UStruct*>(cls->children);
        const struct {
            std::initializer_list<uint16_t> indexes;
            PropertyKind returns;
        } operators[] = {
            {{144, 146, 147, 156, 157, 158, 161, 162, 163, 164, 165, 166}, PropertyKind::Int},
            {{150, 151, 152, 153, 154, 155, 176, 177, 178, 179}, PropertyKind::Bool},
            {{171, 173, 174, 175, 184, 185, 219, 225}, PropertyKind::Float},
            {{212, 213, 214, 215, 216, 221, 223, 224}, PropertyKind::Struct},
            // The rotator operators, returning the vector struct: a value of the same 12 bytes.
            {{287, 288, 289, 290, 291, 316, 317, 318, 319}, PropertyKind::Struct},
            {{142, 203}, PropertyKind::Bool},
            {{112, 168, 127, 128, 234, 235, 236}, PropertyKind::Str},
            {{115, 116, 120, 121, 122, 123, 124}, PropertyKind::Bool},
            {{125, 126, 237}, PropertyKind::Int},
        };
        for (const auto& group : operators) {
            for (const uint16_t index : group.indexes) {
                UFunction* function =
                    makeFunction(cls, "Operator" + std::to_string(index), FunctionFlags::Native, index);
                UProperty* returned = add(function, group.returns, "ReturnValue",
                                          PropertyFlags::Parameter | PropertyFlags::ReturnValue);
                if (group.returns == PropertyKind::Struct)
                    returned->structType = const_cast<UStruct*>(vector);
                function->returnProperty = returned;
                resolveNative(function);
            }
        }
        // GotoState too, so that bodies reach its verified form.
        resolveNative(makeFunction(cls, "GotoState", FunctionFlags::Native, 113));
        addChain(addLeaf());
        // `*=` and `/=` on an int by a float and on a float, declared after the functions above, whose
        // indexes the fixtures hold.
        for (const auto& [index, returns] : {std::pair{159, PropertyKind::Int}, std::pair{160, PropertyKind::Int},
                                             std::pair{182, PropertyKind::Float}, std::pair{183, PropertyKind::Float}}) {
            UFunction* function = makeFunction(cls, "Operator" + std::to_string(index), FunctionFlags::Native,
                                               static_cast<uint16_t>(index));
            function->returnProperty =
                add(function, returns, "ReturnValue", PropertyFlags::Parameter | PropertyFlags::ReturnValue);
            resolveNative(function);
        }
        // The natives and their functions are part of what every input starts from.
        baseline.reset();
        baseline = std::make_unique<ScriptBaseline>(cls, std::initializer_list<UObject*>{thing, other});
    }

    // int Leaf(int X) { return (X + Count) * Numbers[X]; }: a script function of one parameter whose body
    // is one return of a tree over it and the class's variables, so that bodies reach verified calls that
    // take their arguments straight into the callee's locals and bodies run without a frame of their own.
    UFunction* addLeaf() {
        UFunction* leaf = makeFunction(cls, "Leaf", 0, 0);
        const UProperty* x = add(leaf, PropertyKind::Int, "X", PropertyFlags::Parameter);
        add(leaf, PropertyKind::Int, "ReturnValue", PropertyFlags::Parameter | PropertyFlags::ReturnValue);
        std::vector<uint8_t>& code = leaf->code;
        const auto variable = [&](uint8_t token, const UProperty* property) {
            code.push_back(token);
            for (int shift = 0; shift < 32; shift += 8)
                code.push_back(static_cast<uint8_t>(property->objectIndex >> shift));
        };
        code = {token::Return, 144, 146};
        variable(token::LocalVariable, x);
        variable(token::InstanceVariable, cls->findProperty(Name("Count")));
        code.push_back(token::EndOfParameters);
        code.push_back(token::ArrayElement);
        variable(token::LocalVariable, x);
        variable(token::InstanceVariable, cls->findProperty(Name("Numbers")));
        code.push_back(token::EndOfParameters);
        leaf->link();
        return leaf;
    }

    // int Chain(int X) { if (X < 1) return X; return Leaf(X) + Chain(X - 2); }: a script function whose body
    // is no leaf, so that calls reach bodies run in a frame of their own from what their sites remember.
    void addChain(const UFunction* leaf) {
        UFunction* chain = makeFunction(cls, "Chain", 0, 0);
        const UProperty* x = add(chain, PropertyKind::Int, "X", PropertyFlags::Parameter);
        add(chain, PropertyKind::Int, "ReturnValue", PropertyFlags::Parameter | PropertyFlags::ReturnValue);
        std::vector<uint8_t>& code = chain->code;
        const auto index = [&](const UObject* object) {
            for (int shift = 0; shift < 32; shift += 8)
                code.push_back(static_cast<uint8_t>(object->objectIndex >> shift));
        };
        const auto local = [&] {
            code.push_back(token::LocalVariable);
            index(x);
        };
        // The jump's target, past the test and the first return, is filled in once known.
        code = {token::JumpIfNot, 0, 0, 150};
        local();
        code.insert(code.end(), {token::IntOne, token::EndOfParameters, token::Return});
        local();
        const auto skipTo = static_cast<uint16_t>(code.size());
        code[1] = static_cast<uint8_t>(skipTo);
        code[2] = static_cast<uint8_t>(skipTo >> 8);
        code.insert(code.end(), {token::Return, 146, token::FinalFunction});
        index(leaf);
        local();
        code.insert(code.end(), {token::EndOfParameters, token::FinalFunction});
        index(chain);
        code.push_back(147);
        local();
        code.insert(code.end(), {token::IntConstant, 2, 0, 0, 0, token::EndOfParameters,
                                 token::EndOfParameters, token::EndOfParameters});
        chain->link();
    }
};

struct Outcome {
    std::string fault;
    int64_t end = -1; // offset of the position in the code; -1 once the code has ended
    std::string values;
    int32_t assertions = 0;

    bool operator==(const Outcome&) const = default;
};

// Each run starts from the same class defaults (an earlier run may have written them) and its outcome
// includes what it left in them.
Outcome runOnce(WithOperators& s, const uint8_t* data, size_t size) {
    s.baseline->restoreDefaults();
    loadInput(s.thing, s.run, data, size);
    s.cls->copyStruct(s.other->propertyBlock, s.cls->defaultObject->propertyBlock);
    UState* state = s.thing->stateFrame->state;
    *s.thing->stateFrame = StateFrame{};
    s.thing->stateFrame->state = state;
    std::vector<uint8_t> locals(static_cast<size_t>(s.run->size + 16));
    s.run->initStruct(locals.data());

    Outcome outcome;
    const int32_t assertionsBefore = vm::assertionFailures();
    const auto firstNew = static_cast<uint32_t>(allObjects().size());
    Frame frame;
    frame.object = s.thing;
    frame.node = s.run;
    frame.code = s.run->code.data();
    frame.locals = locals.data();
    // The body is verified afresh: its bytes were changed in place.
    const VerifiedCode verified = vm::preparedCodeEnabled() ? vm::verifyCode(s.run) : VerifiedCode{};
    if (verified.usable)
        frame.verified = &verified;
    limitLoops();
    {
        CurrentFrameScope current(&frame);
        try {
            runCode(frame);
        } catch (const std::exception& e) {
            outcome.fault = e.what();
        }
    }
    outcome.end = frame.code ? frame.code - s.run->code.data() : -1;
    outcome.values = valuesOf(s.run, locals.data(), firstNew) +
                     valuesOf(s.cls, s.thing->propertyBlock, firstNew) +
                     valuesOf(s.cls, s.other->propertyBlock, firstNew) +
                     valuesOf(s.cls, s.cls->defaultObject->propertyBlock, firstNew);
    outcome.assertions = vm::assertionFailures() - assertionsBefore;
    s.run->destroyStruct(locals.data());
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The class is built once and put back before every input (no prepared form of one body meets the
    // next, whose bytes replace it in place); a full reset follows an input that left objects or names
    // behind, and every 1000 inputs. Loops stop after loopJumps jumps, nesting at nestingLevels levels
    // and calls at callsNested bodies (SyntheticClass.h); -max_len=1024 (scripts/fuzz.sh). Within an input the prepared forms are kept
    // from the second run to the third: that is what is compared.
    static KeptRuntime<WithOperators> runtime(1000);
    KeptRuntime<WithOperators>::Input input(runtime);
    WithOperators& s = input.state();
    std::vector<Outcome> outcomes;
    test::DifferentialRun both;
    both.comparePrinted(false);
    const std::vector<UObject*> objects = {s.thing, s.other, s.cls->defaultObject.get()};
    const auto difference = both.run("the input", objects, [&](uint32_t) {
        outcomes.push_back(runOnce(s, data, size));
        const Outcome& outcome = outcomes.back();
        test::Image image;
        image.note("fault", outcome.fault);
        image.note("end", std::to_string(outcome.end));
        image.note("values", outcome.values);
        image.note("assertions", std::to_string(outcome.assertions));
        return image;
    });
    if (difference) {
        std::fprintf(stderr, "prepared code differs: %s\n", test::describe(*difference).c_str());
        std::abort();
    }
    const Outcome& checked = outcomes.at(0);
    const Outcome& preparing = outcomes.at(1);
    // The third run ends at a critical error as the differential mode's runs do.
    const vm::CriticalHandler handler = vm::setCriticalHandler(test::throwCriticalError);
    const Outcome prepared = runOnce(s, data, size);
    vm::setCriticalHandler(handler);
    if (!(checked == preparing) || !(checked == prepared)) {
        std::fprintf(stderr, "prepared code differs: fault '%s' / '%s' / '%s', end %lld / %lld / %lld\n",
                     checked.fault.c_str(), preparing.fault.c_str(), prepared.fault.c_str(),
                     static_cast<long long>(checked.end), static_cast<long long>(preparing.end),
                     static_cast<long long>(prepared.end));
        std::abort();
    }
    return 0;
}
