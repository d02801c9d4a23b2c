/*
 * Raises compile errors as exceptions that carry only the message.
 */
#include "compiler/CompileError.h"

namespace hv::compiler {

void throwCompileError(const std::string& message) {
    throw detail::CompileError(message);
}

} // namespace hv::compiler
