/*
 * Runs one pass over one class and turns any compile error into a reported failure. Pass 0 reads
 * the whole text as declarations; pass 1 goes through compileBodies for the code. Each pass first
 * resets what it will rebuild, then loads the source and starts an empty nest stack, and
 * afterwards checks that just the global scope and the class nest remain.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/ClassFlags.h"
#include "compiler/CompileError.h"
#include "compiler/PackageCompiler.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "core/UTextBuffer.h"

#include <exception>

namespace hv::compiler {

namespace {

void resetForParse(UClass* cls) {
    cls->code.clear();
    cls->dependencies.clear();
    cls->classFlags &= ~classFlagsClearedByParse;
    if (UClass* parent = cls->superClass()) {
        // Copies what the parent holds at this moment, so the parent's flags and config name must
        // be settled before a subclass is parsed.
        cls->classFlags |= parent->classFlags & classFlagsInherited;
        cls->configName = parent->configName;
        if (!cls->classWithin)
            cls->classWithin = parent->classWithin;
    }
}

// Flags and dependencies from the parse stay; only code and replication marks are made anew.
void resetForCompile(UClass* cls) {
    cls->code.clear();
    for (UField* field = cls->children; field && field->outer == cls; field = field->next) {
        if (auto* property = dynamic_cast<UProperty*>(field)) {
            property->propertyFlags &= ~PropertyFlags::Replicated;
            property->replicationOffset = 0xFFFF;
        }
    }
    ClassCompiler::resetFunctionReplication(cls);
}

// One localized or config property marks the whole class; inherited properties are left out.
void noteConfigAndLocalized(UClass* cls) {
    for (UField* field : cls->childFields()) {
        auto* property = dynamic_cast<UProperty*>(field);
        if (!property || property->outer != cls)
            continue;
        if (property->propertyFlags & PropertyFlags::Localized)
            cls->classFlags |= classFlagLocalized;
        if (property->propertyFlags & PropertyFlags::Config)
            cls->classFlags |= classFlagConfig;
    }
}

} // namespace

bool ClassCompiler::compileClass(UClass* cls, int32_t passNumber) {
    classObject = cls;
    pass = passNumber;
    compiler.report((pass == 0 ? "Parsing " : "Compiling ") + cls->name.str());
    try {
        if (pass == 0)
            resetForParse(cls);
        else
            resetForCompile(cls);
        loadSource(cls->scriptText ? cls->scriptText->text : std::string());
        // The object serves many classes, and a failed one may have left nests open.
        nestCount = 0;
        topNest = nullptr;
        node = nullptr;

        pushNest(NestType::GlobalScope, Name(), nullptr);
        if (pass == 0) {
            while (compileStatement()) {
            }
            // Code emitted while parsing is dropped; pass 1 writes the code that stays.
            cls->code.clear();
            cls->classFlags |= classFlagParsed;
        } else {
            compileBodies(cls);
            cls->classFlags |= classFlagCompiled;
        }
        // The global scope counts 1 and the class 2. A count of 1 means no class nest was opened;
        // above 2, some inner block is still open.
        if (nestCount == 0)
            throwCompileError("Internal nest inconsistency");
        if (nestCount == 1)
            throwCompileError("Missing 'Class' definition");
        if (nestCount != 2)
            throwCompileError(std::string("Unexpected end of script in '") + nestTypeName(topNest->type) +
                              "' block");
        popNest(NestType::Class, "'Class'");
        if (pass == 0) {
            computeProbeMasks(cls);
            noteConfigAndLocalized(cls);
        }
        return true;
    } catch (const std::exception& error) {
        // Reports the line reached in reading when the error was thrown.
        compiler.failClass(cls, line, error.what());
        return false;
    }
}

} // namespace hv::compiler
