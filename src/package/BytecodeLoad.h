#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hv {

class PackageReader;

// What the load walk needs from the package being read: object and name operands are package references
// in the file and global object and name-table indices in memory.
class CodeOperandSource {
public:
    // Reads one stored object reference; returns the object's global index, 0 for none.
    virtual uint32_t readCodeObject(PackageReader& reader) = 0;
    // Reads one stored name; returns its name-table index (0 is None).
    virtual uint32_t readCodeName(PackageReader& reader) = 0;
    // The path name of the struct whose code is read, for the size message.
    virtual std::string codeOwnerPath() const = 0;

protected:
    ~CodeOperandSource() = default;
};

// Deepest sub-expression level the walk accepts; the statement's own token is level 0.
inline constexpr int maxBytecodeNesting = 64;

// Replaces `code` with the memory form of stored bytecode read from `reader`, statement by statement until
// it is `scriptSize` bytes long. Throws std::runtime_error with "unknown bytecode token <n>", "bytecode
// nesting too deep" or "bytecode size mismatch in <owner path>" (code that ends past scriptSize); reads
// past the end of the data fail in the reader. After a throw `code` holds what was read so far. Nothing
// else is checked: offsets, value sizes and the kinds of sub-expressions are taken as they are.
void loadBytecode(PackageReader& reader, CodeOperandSource& operands, uint32_t scriptSize,
                  std::vector<uint8_t>& code);

} // namespace hv
