/*
 * Appends pieces of code in call order, growing the stored bytes and the loaded size together.
 */
#include "StoredCode.h"

namespace hv::fuzz::seeds {

StoredCode& StoredCode::plain(const hv::test::Bytecode& code) {
    stored_.raw(code.bytes());
    memorySize_ += static_cast<uint32_t>(code.bytes().size());
    return *this;
}

StoredCode& StoredCode::object(int32_t reference) {
    stored_.compact(reference);
    // After two plain bytes, object(1) makes 3 stored bytes but a loaded size of 6.
    memorySize_ += 4;
    return *this;
}

StoredCode& StoredCode::name(int32_t index) {
    stored_.compact(index);
    memorySize_ += 4;
    return *this;
}

} // namespace hv::fuzz::seeds
