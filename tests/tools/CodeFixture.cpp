/*
 * Compiles a source text of class Thing in two passes and then runs its functions in the VM.
 * compileThing returns either the error text, with errorLine set, or an empty string, and only in
 * the second case are the functions linked and entered in the class's function table. The call
 * helpers depend on that, so a test should check the compile result before calling. They share
 * callOn, which looks after linking, arguments and the return value, and they run on Thing's
 * default object.
 */
#include "CodeFixture.h"

#include "compiler/CompileError.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "vm/CodeGeneration.h"
#include "vm/calls/ScriptCall.h"
#include "vm/system/SystemNatives.h"

namespace hv::test {

using compiler::ClassCompiler;
using compiler::NestType;

// The natives have to be registered before compileThing links a function that carries a native
// number, since linking binds the number to the function.
CodeTest::CodeTest() {
    registerSystemNatives();
    package.registerStruct(vectorStruct);
    package.registerStruct(rotatorStruct);
}

// The native numbers reappear as tokens in the golden bytecode: 146 is 0x92 and 144 is 0x90. A
// lower operator number binds tighter, so * with 16 goes before + with 20. The skip on the second
// operand of && and || is what allows the right side to be passed over.
std::string CodeTest::operatorDeclarations() {
    return "native(146) static final operator(20) int + (int A, int B);\n"
           "native(147) static final operator(20) int - (int A, int B);\n"
           "native(144) static final operator(16) int * (int A, int B);\n"
           "native(145) static final operator(16) int / (int A, int B);\n"
           "native(150) static final operator(24) bool < (int A, int B);\n"
           "native(154) static final operator(24) bool == (int A, int B);\n"
           "native(174) static final operator(20) float + (float A, float B);\n"
           "native(171) static final operator(16) float * (float A, float B);\n"
           "native(130) static final operator(30) bool && (bool A, skip bool B);\n"
           "native(132) static final operator(32) bool || (bool A, skip bool B);\n"
           "native(129) static final preoperator bool ! (bool A);\n"
           "native(143) static final preoperator int - (int A);\n"
           "native(165) static final postoperator int ++ (out int A);\n"
           "native(161) static final operator(34) int += (out int A, int B);\n"
           "native(112) static final operator(40) string $ (coerce string A, coerce string B);\n";
}

// Must equal the number of lines in operatorDeclarations. Expected error lines and the line stored
// by assert are computed from it, so adding a declaration means raising it too.
int32_t CodeTest::operatorLines() {
    return 15;
}

std::string CodeTest::compileWithOperators(std::string_view body) {
    return compileThing(operatorDeclarations() + std::string(body));
}

std::string CodeTest::compileThing(std::string_view body) {
    const std::string text = "class Thing expands Object;\n" + std::string(body);
    // A member and not a local, so that the handler below can still read the line of the pass that
    // threw.
    compiler = std::make_unique<ClassCompiler>(package, thingClass, 0);
    try {
        compiler->loadSource(text);
        compiler->pushNest(NestType::GlobalScope, Name(), nullptr);
        while (compiler->compileStatement()) {
        }
        compiler->popNest(NestType::Class, "'Class'");

        // Pass 1 reads the same text again with a new compiler, which destroys the first one.
        // Whatever pass 0 found out must therefore be held outside the compiler object, as the
        // fields of thingClass are.
        compiler = std::make_unique<ClassCompiler>(package, thingClass, 1);
        compiler->loadSource(text);
        compiler->pushNest(NestType::GlobalScope, Name(), nullptr);
        // Replication state is cleared before compileBodies, which compiles the replication block;
        // clearing it afterwards would wipe what the block has just set.
        ClassCompiler::resetFunctionReplication(thingClass);
        for (UField* field : thingClass->childFields()) {
            if (auto* property = dynamic_cast<UProperty*>(field)) {
                property->propertyFlags &= ~0x20u;
                property->replicationOffset = 0xFFFF;
            }
        }
        compiler->compileBodies(thingClass);
        compiler->popNest(NestType::Class, "'Class'");
    } catch (const compiler::detail::CompileError& error) {
        errorLine = compiler->line;
        // Leaves before the linking below, so after an error the new functions are neither linked
        // nor in the function table.
        return error.what();
    }
    // Laying out a native function binds its number to it, as the VM's direct native tokens need.
    // Calls by name find the new functions.
    for (UField* field : thingClass->childFields()) {
        if (auto* function = dynamic_cast<UFunction*>(field)) {
            function->ensureLinked();
            thingClass->classFunctions[function->name] = function;
        }
    }
    // The table was written directly, so the VM is told once, after the last entry is in place.
    vm::functionTablesChanged();
    return {};
}

UFunction* CodeTest::thingFunction(std::string_view name) {
    return function(thingClass, name);
}

namespace {

// Calls the function `name` (`target`) on `object` with the arguments pushed by `push`, and reads its
// return value with `read`; `fallback` when the function or its value is missing.
template <typename Argument, typename Result, typename Push, typename Read>
Result callOn(UObject* object, UFunction* target, std::string_view name,
              std::initializer_list<Argument> arguments, Push push, Read read, Result fallback) {
    // The ASSERT macros return without a value and can't be used in a function that returns one,
    // so a failure is recorded here and the null case handled by hand.
    EXPECT_NE(target, nullptr) << name;
    if (!target)
        return fallback;
    target->ensureLinked();
    vm::ScriptCall call;
    call.prepareFunction(object, target);
    for (Argument argument : arguments)
        push(call, argument);
    call.invoke();
    void* value = call.returnValue();
    EXPECT_NE(value, nullptr) << name;
    // The value is read while the call object still exists, because the pointer comes from it.
    return value ? read(value) : fallback;
}

} // namespace

int32_t CodeTest::callInt(std::string_view name, std::initializer_list<int32_t> arguments) {
    return callOn<int32_t, int32_t>(
        thingClass->defaultObject.get(), thingFunction(name), name, arguments,
        [](vm::ScriptCall& call, int32_t a) { call.pushInt(a); },
        [](void* value) { return *static_cast<int32_t*>(value); }, 0);
}

// The result is read as a 32-bit word and any nonzero value counts as true; reading it as a C++
// bool would look at one byte only.
bool CodeTest::callBool(std::string_view name, std::initializer_list<bool> arguments) {
    return callOn<bool, bool>(
        thingClass->defaultObject.get(), thingFunction(name), name, arguments,
        [](vm::ScriptCall& call, bool a) { call.pushBool(a); },
        [](void* value) { return *static_cast<uint32_t*>(value) != 0; }, false);
}

float CodeTest::callFloat(std::string_view name, std::initializer_list<int32_t> arguments) {
    return callOn<int32_t, float>(
        thingClass->defaultObject.get(), thingFunction(name), name, arguments,
        [](vm::ScriptCall& call, int32_t a) { call.pushInt(a); },
        [](void* value) { return *static_cast<float*>(value); }, 0.0f);
}

} // namespace hv::test
