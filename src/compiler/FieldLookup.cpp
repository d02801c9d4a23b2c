/*
 * Resolves names from the script to classes and fields, and tests fields against a kind given as a
 * word. A class path is read from the script and looked up in the registry. A field is searched
 * from the innermost scope outwards, and each scope's super chain is exhausted before its outer is
 * tried, so an inherited field hides one of the same name further out.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/ClassRegistry.h"
#include "compiler/CompileError.h"
#include "compiler/Fields.h"
#include "core/ChainBounds.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"

#include <cstring>

namespace hv::compiler {

bool isFieldOfKind(const UField* field, const char* kind) {
    if (!field)
        return false;
    if (std::strcmp(kind, "Field") == 0)
        return true;
    if (std::strcmp(kind, "Property") == 0)
        return dynamic_cast<const UProperty*>(field) != nullptr;
    if (std::strcmp(kind, "Function") == 0)
        return dynamic_cast<const UFunction*>(field) != nullptr;
    if (std::strcmp(kind, "State") == 0)
        return dynamic_cast<const UState*>(field) && !dynamic_cast<const UClass*>(field);
    // Wider than isPlainStruct: functions, states and classes pass as well.
    if (std::strcmp(kind, "Struct") == 0)
        return dynamic_cast<const UStruct*>(field) != nullptr;
    return false;
}

UClass* ClassCompiler::resolveClassName(const char* where) {
    std::string path;
    Token part;
    while (getIdentifier(part, false)) {
        path += part.text;
        if (!matchSymbol("."))
            break;
        path += '.';
    }
    // A null `where` makes the class name optional, but a name that is present and unknown is an
    // error either way.
    if (path.empty()) {
        if (where)
            throwCompileError(std::string(where) + ": Missing class name");
        return nullptr;
    }
    UClass* cls = registry.findClass(path);
    if (!cls)
        throwCompileError("Class '" + path + "' not found");
    return cls;
}

UField* ClassCompiler::findField(UStruct* scope, std::string_view name, const char* kind, const char* where) {
    Name fieldName = Name::find(name);
    if (fieldName.isNone())
        return nullptr;
    for (int step = 0; scope && step < maxChainSteps; ++step) {
        for (UField* field : collectFields(scope)) {
            if (field->name != fieldName)
                continue;
            // The nearest field of that name settles the search. If it is of another kind, the
            // walk does not go on to an outer scope that might hold a fitting one; the caller gets
            // null, or an error if it passed `where`.
            if (isFieldOfKind(field, kind))
                return field;
            if (where) {
                std::string got = field->objectClass ? field->objectClass->name.str() : std::string("None");
                throwCompileError(std::string(where) + ": expecting " + kind + ", got " + got);
            }
            return nullptr;
        }
        scope = dynamic_cast<UStruct*>(scope->outer);
    }
    return nullptr;
}

} // namespace hv::compiler
