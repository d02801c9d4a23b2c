/*
 * Compiles the replication block of a class: each statement's condition becomes bytecode, and the
 * variables and functions listed after it store the offset of that code. resetFunctionReplication
 * clears what functions hold from before; without that the duplicate check in compileReplication
 * would reject a function that still carries the Replicated flag.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/Declarations.h"
#include "compiler/ReservedWords.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"

namespace hv::compiler {

namespace {

constexpr uint32_t propertyReplicated = 0x20;

bool isBrace(const Token& token) {
    return (token.kind == TokenKind::Symbol || token.kind == TokenKind::Identifier) && token.text == "}";
}

} // namespace

void ClassCompiler::resetFunctionReplication(UStruct* structType) {
    if (auto* function = dynamic_cast<UFunction*>(structType)) {
        // The other flags stay. 0xFFFF is the offset a function holds while no condition is
        // attached.
        function->functionFlags &= ~(FunctionFlags::Replicated | FunctionFlags::Reliable);
        function->replicationOffset = 0xFFFF;
    }
    for (UField* field : structType->childFields()) {
        // The outer test keeps the walk to structs this one owns.
        if (auto* child = dynamic_cast<UStruct*>(field); child && child->outer == structType)
            resetFunctionReplication(child);
    }
}

void ClassCompiler::compileReplication() {
    // Reading restarts at the text position and line kept on the class, where the first word must
    // be Reliable, Unreliable or the closing brace.
    position = previousPosition = classObject->textPos;
    line = previousLine = classObject->line;
    for (;;) {
        Token word;
        bool read = getToken(word, nullptr, false);
        if (read && isBrace(word))
            return;
        uint32_t flags = 0;
        if (read && word.kind == TokenKind::Identifier && word.name == keyword(Keyword::Reliable))
            flags = FunctionFlags::Replicated | FunctionFlags::Reliable;
        else if (read && word.kind == TokenKind::Identifier && word.name == keyword(Keyword::Unreliable))
            flags = FunctionFlags::Replicated;
        else
            throwCompileError("Missing 'Reliable' or 'Unreliable'");
        requireName(keyword(Keyword::If), "Replication statement");
        requireSymbol("(", "Replication condition");
        // Taken before the condition is compiled, so it points at the condition's first byte.
        // Names in one list share it: a, b and c after one condition get the same offset.
        const auto offset = static_cast<uint16_t>(codeOffset());
        compileExpression("Replication condition", nullptr, anyPrecedence, nullptr, makeType(TypeCode::Bool));
        requireSymbol(")", "Replication condition");

        do {
            Token name;
            if (!getIdentifier(name, true))
                throwCompileError("Missing variable name in replication definition");
            Name fieldName = Name::find(name.text);
            if (fieldName.isNone())
                throwCompileError("Unrecognized variable '" + name.text + "' name in replication definition");
            UProperty* property = nullptr;
            UFunction* function = nullptr;
            // Takes the first property and the first function of that name. If both exist, the
            // property wins.
            for (UField* field : classObject->childFields()) {
                if (field->name != fieldName)
                    continue;
                if (!property)
                    property = dynamic_cast<UProperty*>(field);
                if (!function)
                    function = dynamic_cast<UFunction*>(field);
            }
            if (property) {
                if (property->propertyFlags & propertyReplicated)
                    throwCompileError("Variable '" + fieldName.str() + "' already has a replication definition");
                property->replicationOffset = offset;
                property->propertyFlags |= propertyReplicated;
                // In a do-while, continue goes to the loop condition, so a following comma is
                // still read and the next name handled.
                continue;
            }
            if (!function)
                throwCompileError("Bad variable or function '" + fieldName.str() + "' in replication definition");
            // A function that overrides another may not be listed here; the message names the
            // outer of the one it overrides.
            if (auto* overridden = dynamic_cast<UFunction*>(function->superField)) {
                UObject* owner = overridden->outer;
                throwCompileError("Function '" + fieldName.str() + "' is defined in base class '" +
                                  (owner ? owner->name.str() : std::string("None")) + "'");
            }
            if (function->functionFlags & FunctionFlags::Replicated)
                throwCompileError("Function '" + fieldName.str() + "' already has a replication definition");
            // Either flag alone is accepted.
            if ((function->functionFlags & FunctionFlags::Native) &&
                (function->functionFlags & FunctionFlags::Final))
                throwCompileError("Native final functions may not be replicated");
            function->replicationOffset = offset;
            function->functionFlags |= flags;
        } while (matchSymbol(","));
        requireSymbol(";", "Replication definition");
    }
}

} // namespace hv::compiler
