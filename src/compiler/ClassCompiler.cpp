#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/PackageCompiler.h"
#include "compiler/ReservedWords.h"

#include <cstdint>

namespace hv::compiler {

ClassCompiler::ClassCompiler(PackageCompiler& owner, UClass* cls, int32_t passNumber)
    : compiler(owner), registry(owner.registry), classObject(cls), pass(passNumber) {
    // Identifiers are looked up without adding names: the keywords must be names before the first one.
    keywordNames();
}

void ClassCompiler::loadSource(std::string sourceText) {
    // Positions are 32-bit and may run one past the end.
    if (sourceText.size() >= static_cast<size_t>(INT32_MAX))
        throwCompileError("Script text is too long");
    source = std::move(sourceText);
    text = source.data();
    length = static_cast<int32_t>(source.size());
    position = 0;
    line = 1;
    previousPosition = 0;
    previousLine = 1;
    commentDepth_ = 0;
}

} // namespace hv::compiler
