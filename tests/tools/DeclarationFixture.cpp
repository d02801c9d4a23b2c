/*
 * Runs the parse pass over source text and finds the fields it leaves behind. parse and parseBody
 * both lead to parseClass, which loads the text into a new compiler, drives it with
 * runDeclarationPass and turns a compile error into its message and errorLine. The lookups then
 * read a struct's own field list.
 */
#include "DeclarationFixture.h"

#include "compiler/CompileError.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/IntrinsicClasses.h"

namespace hv::test {

using compiler::NestType;
using compiler::Token;
using compiler::TokenKind;

void runDeclarationPass(compiler::ClassCompiler& c) {
    c.pushNest(NestType::GlobalScope, Name(), nullptr);
    Token token;
    // The end of the text ends the pass without checking for open nests, so an unclosed body is no
    // error here.
    while (c.getToken(token, nullptr, false)) {
        if (token.kind == TokenKind::Symbol && token.text == "}") {
            c.popNest(NestType::GlobalScope, "'}'");
            continue;
        }
        bool needSemicolon = true;
        if (!c.compileDeclaration(token, needSemicolon)) {
            // With fewer than three nests open there is no body to skip, so a token that starts no
            // declaration is an error, as a second class line is.
            if (c.nestCount < 3)
                compiler::throwCompileError("Unexpected '" + token.text + "'");
            // The token goes back first so that the skipped block starts with the statement
            // itself.
            c.ungetToken(token);
            c.popNest(NestType::GlobalScope, "'code'");
            c.compileBlock(1, "'code'");
            continue;
        }
        if (needSemicolon)
            c.requireSymbol(";", "statement");
    }
}

std::string DeclarationTest::parse(std::string_view text) {
    return parseClass(thingClass, text);
}

UClass* DeclarationTest::makeChild() {
    UClass* child = ClassBuilder("Child", thingClass, test::package("Test")).build();
    child->objectClass = metaClass();
    return child;
}

std::string DeclarationTest::parseClass(UClass* cls, std::string_view text) {
    compiler = std::make_unique<compiler::ClassCompiler>(package, cls, 0);
    compiler->loadSource(std::string(text));
    try {
        runDeclarationPass(*compiler);
    } catch (const compiler::detail::CompileError& error) {
        // The compiler outlives the exception, so its line counter still shows where the error
        // arose.
        errorLine = compiler->line;
        return error.what();
    }
    return {};
}

std::string DeclarationTest::parseBody(std::string_view body) {
    return parse("class Thing expands Object;\n" + std::string(body));
}

std::vector<std::string> DeclarationTest::fieldNames(const UStruct* scope) {
    std::vector<std::string> names;
    for (UField* field : scope->childFields())
        names.push_back(field->name.str());
    return names;
}

UField* DeclarationTest::child(const UStruct* scope, std::string_view name) {
    for (UField* field : scope->childFields()) {
        if (field->name.str() == name)
            return field;
    }
    return nullptr;
}

UProperty* DeclarationTest::property(const UStruct* scope, std::string_view name) {
    // Null means either that no field has the name or that the field found is no property.
    return dynamic_cast<UProperty*>(child(scope, name));
}

UFunction* DeclarationTest::function(const UStruct* scope, std::string_view name) {
    return dynamic_cast<UFunction*>(child(scope, name));
}

} // namespace hv::test
