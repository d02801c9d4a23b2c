#pragma once

// Script code in its stored form, where object and name operands are compact indices, counting the size
// the code takes once loaded, where each of those operands takes four bytes. Everything else is stored
// as it stands in memory, so it is assembled with hv::test::Bytecode:
//
//     StoredCode code;
//     code.plain(Bytecode().let().op(token::LocalVariable)).object(1).plain(Bytecode().intConst(5));

#include "support/Bytecode.h"
#include "support/PackageBytes.h"

#include <cstdint>
#include <vector>

namespace hv::fuzz::seeds {

class StoredCode {
public:
    StoredCode& plain(const hv::test::Bytecode& code);
    StoredCode& object(int32_t reference);
    StoredCode& name(int32_t index);

    const std::vector<uint8_t>& bytes() const { return stored_.bytes(); }
    uint32_t memorySize() const { return memorySize_; }

private:
    hv::test::PackageBytes stored_;
    uint32_t memorySize_ = 0;
};

} // namespace hv::fuzz::seeds
