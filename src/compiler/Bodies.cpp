/*
 * Compiles the code of a class, its functions and its states in the second pass. compileBodies
 * pushes a nest for the struct, calls itself for the functions and states inside it, then moves
 * the reading position to the struct's own text and compiles statements until that nest closes.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/Declarations.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"

#include <vector>

namespace hv::compiler {

namespace {

constexpr uint32_t replicationFlags = FunctionFlags::Replicated | FunctionFlags::Reliable;

NestType nestTypeOf(const UStruct* structType) {
    if (dynamic_cast<const UFunction*>(structType))
        return NestType::Function;
    if (dynamic_cast<const UClass*>(structType))
        return NestType::Class;
    return NestType::State;
}

} // namespace

void ClassCompiler::compileBodies(UStruct* structType) {
    const NestType type = nestTypeOf(structType);
    // Taken before the push, so the statement loop below ends once the nest pushed here is gone.
    const int32_t depth = nestCount;
    pushNest(type, structType->name, structType);
    structType->code.clear();

    auto* function = dynamic_cast<UFunction*>(structType);
    // An overriding function takes both replication bits from the one it overrides, whatever its
    // own were.
    if (auto* overridden = function ? dynamic_cast<UFunction*>(function->superField) : nullptr) {
        function->functionFlags =
            (function->functionFlags & ~replicationFlags) | (overridden->functionFlags & replicationFlags);
    }
    if (structType == classObject && classObject->line != -1)
        compileReplication();

    std::vector<UStruct*> children;
    for (UField* field : structType->childFields()) {
        auto* child = dynamic_cast<UStruct*>(field);
        if (child && child->outer == structType &&
            (dynamic_cast<UFunction*>(child) || dynamic_cast<UState*>(child)))
            children.push_back(child);
    }
    // The parse pass put each new function and state in front: bodies go in reverse declaration order.
    for (UStruct* child : children)
        compileBodies(child);

    // The class nest stays open here; compileClass checks the nest count and pops it.
    if (structType == classObject)
        return;
    const std::string what = type == NestType::Function ? "Function" : "State";
    if (structType->line != -1) {
        position = previousPosition = structType->textPos;
        line = previousLine = structType->line;
        // A native function has no statements to compile: its code is one token and reference per
        // parameter, up to the return value or the first field that is not a parameter.
        if (function && (function->functionFlags & FunctionFlags::Native)) {
            for (UField* field : function->childFields()) {
                auto* parameter = dynamic_cast<UProperty*>(field);
                if (!parameter || !(parameter->propertyFlags & PropertyFlags::Parameter) ||
                    (parameter->propertyFlags & PropertyFlags::ReturnValue))
                    break;
                emitByte(token::NativeParameter);
                emitObjectRef(parameter);
            }
        } else if (!function || (function->functionFlags & FunctionFlags::Defined)) {
            while (nestCount > depth) {
                if (!compileStatement())
                    throwCompileError("Unexpected end of code in " + what);
            }
            // The closing statement has already popped the nest, so the popNest below must not
            // run; it serves structs whose text was not compiled.
            return;
        }
    }
    popNest(type, what);
}

} // namespace hv::compiler
