#pragma once

#include "core/Name.h"

#include <cstdint>
#include <vector>

namespace hv {

class PackageWriter;
class Writer;

// Where the saving walk puts object and name operands (4-byte global object and name-table indices in
// memory); every other byte is copied to the output as it is.
class CodeOperandSink {
public:
    virtual void writeCodeObject(Writer& out, uint32_t objectIndex) = 0;
    // Returns the name written; a label table ends at the first None.
    virtual Name writeCodeName(Writer& out, uint32_t nameIndex) = 0;

protected:
    ~CodeOperandSink() = default;
};

// Walks in-memory bytecode expression by expression to its end, copying it to `out` with its object and
// name operands given to the sink. Throws std::runtime_error with "bytecode overrun" (code ending inside
// an expression), "unknown bytecode token <n>" or "bytecode nesting too deep".
void walkBytecode(const std::vector<uint8_t>& code, CodeOperandSink& sink, Writer& out);

// Writes the stored form of in-memory bytecode, expression by expression to its end: object operands
// (global object indices) become the package's references and name operands (name-table indices) its
// name indices; every other byte is copied, so code offsets keep counting in-memory bytes. The stored
// code is read back by loadBytecode. Throws std::runtime_error with "bytecode overrun" (code ending
// inside an expression), "unknown bytecode token <n>" or "bytecode nesting too deep".
void saveBytecode(PackageWriter& writer, Writer& out, const std::vector<uint8_t>& code);

} // namespace hv
