/*
 * Bounds how deeply declarations nest and skips the rest of a brace block. DeclarationDepth raises
 * the compiler's counter for its own lifetime.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"

namespace hv::compiler {

DeclarationDepth::DeclarationDepth(ClassCompiler& compiler) : compiler_(compiler) {
    // Tested before counting: when a constructor throws, its destructor does not run, so a raised
    // count would stay.
    if (compiler_.declarationDepth_ >= maxDeclarationDepth)
        throwCompileError("Declarations nested too deeply");
    ++compiler_.declarationDepth_;
}

DeclarationDepth::~DeclarationDepth() {
    --compiler_.declarationDepth_;
}

void ClassCompiler::compileBlock(int32_t depth, const std::string& what) {
    Token token;
    // A depth of 0 reads nothing.
    while (depth > 0) {
        if (!getToken(token, nullptr, true))
            throwCompileError("Unexpected end of file at end of " + what);
        if (token.kind != TokenKind::Symbol)
            continue;
        if (token.text == "{")
            ++depth;
        else if (token.text == "}")
            --depth;
    }
}

} // namespace hv::compiler
