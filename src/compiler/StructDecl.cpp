/*
 * Parses a struct declaration, from the name after the struct keyword to the closing brace, into a
 * new UStruct linked into its outer scope. Each member goes through compileVarType for its type
 * and compileVariable for each name, while a nested struct recurses with the new struct as its
 * outer. Errors leave by exception, so a normal return means the whole body was read.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/Declarations.h"
#include "compiler/Fields.h"
#include "compiler/PackageCompiler.h"
#include "compiler/ReservedWords.h"
#include "core/ObjectFlags.h"
#include "core/UProperty.h"
#include "core/UStruct.h"
#include "package/ObjectSystem.h"

namespace hv::compiler {

UStruct* ClassCompiler::compileStruct(UStruct* outer) {
    DeclarationDepth depth(*this);
    if (!topNest || topNest->type != NestType::Class)
        throwCompileError("Structs can only be declared in class or struct scope");
    Token nameToken;
    if (!getIdentifier(nameToken, true))
        throwCompileError("Missing struct name");
    // The lookup may also return a field from another scope. Only one owned by this same outer is
    // a clash, so such a name can be reused here.
    UField* existing = findField(outer, nameToken.text, "Field", nullptr);
    if (existing && existing->outer == outer)
        throwCompileError("struct: '" + nameToken.text + "' already defined here");

    UStruct* parent = nullptr;
    if (matchName(keyword(Keyword::Expands)) || matchName(keyword(Keyword::Extends))) {
        Token parentToken;
        if (!getIdentifier(parentToken, true))
            throwCompileError("'struct': Missing parent struct after 'Expands'");
        // The parent is looked up before the new object exists, so a struct cannot name itself as
        // its base.
        UField* found = findField(outer, parentToken.text, "Struct", "'expands'");
        if (!isPlainStruct(found))
            throwCompileError("'expands': Can't find base struct '" + parentToken.text + "'");
        parent = static_cast<UStruct*>(found);
    }

    auto* structType = new UStruct();
    structType->name = Name(nameToken.text);
    structType->outer = outer;
    structType->objectFlags = ObjectFlags::Public;
    structType->objectClass = classByName("Struct");
    structType->loaded = 1;
    structType->superField = parent;
    structType->declaredName = structType->name;
    registerObject(structType);
    linkAtFront(outer, structType);

    requireSymbol("{", "'struct'");
    for (;;) {
        Token token;
        getToken(token, nullptr, true);
        if (isWord(token, Keyword::Struct)) {
            compileStruct(structType);
            requireSymbol(";", "'struct'");
        } else if (isWord(token, Keyword::Const)) {
            // Constants become fields of the struct, not of the scope around it.
            compileConst(structType);
            requireSymbol(";", "'const'");
        } else if (isWord(token, Keyword::Var)) {
            bool editable = false;
            if (matchSymbol("(")) {
                requireSymbol(")", "Editable 'struct' member variable");
                editable = true;
            }
            PropertyType type;
            uint32_t objectFlags = 0;
            compileVarType(structType, type, objectFlags, parameterModifiers, "'struct' member variable");
            Name category;
            if (editable) {
                type.flags |= PropertyFlags::Editable;
                category = structType->name;
            }
            do {
                // compileVariable writes the array size into the type it is given, so each name
                // gets a fresh copy. Without it, "var int a[4], b;" would make b an array of 4
                // too.
                PropertyType declared = type;
                compileVariable(structType, declared, objectFlags, false, nullptr, "Variable declaration", category,
                                false);
            } while (matchSymbol(","));
            requireSymbol(";", "'struct'");
        } else if (token.kind == TokenKind::Symbol && token.text == "}") {
            // Registered only once the body is complete. The semicolon after the brace is left to
            // the caller, because in "var struct S {...} x;" a variable name follows instead.
            compiler.registerStruct(structType);
            return structType;
        } else {
            throwCompileError("'struct': Expecting 'Var', got '" + token.text + "'");
        }
    }
}

} // namespace hv::compiler
