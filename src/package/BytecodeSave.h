#pragma once

#include <cstdint>
#include <vector>

namespace hv {

class PackageWriter;
class Writer;

// Writes the stored form of in-memory bytecode, expression by expression to its end: object operands
// (global object indices) become the package's references and name operands (name-table indices) its
// name indices; every other byte is copied, so code offsets keep counting in-memory bytes. The stored
// code is read back by loadBytecode. Throws std::runtime_error with "bytecode overrun" (code ending
// inside an expression), "unknown bytecode token <n>" or "bytecode nesting too deep".
void saveBytecode(PackageWriter& writer, Writer& out, const std::vector<uint8_t>& code);

} // namespace hv
