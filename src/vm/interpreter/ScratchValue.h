#pragma once

#include <cstdint>
#include <memory>

namespace hv {

class UProperty;
class UStruct;

// A temporary value of a property's element or of a struct: zeroed, initialised on construction and
// destroyed with the holder. It is at least 16 bytes; small values live inside the holder.
class ScratchValue {
public:
    explicit ScratchValue(const UProperty* property);
    explicit ScratchValue(const UStruct* structType);
    ~ScratchValue();
    ScratchValue(const ScratchValue&) = delete;
    ScratchValue& operator=(const ScratchValue&) = delete;

    uint8_t* data() { return bytes_; }

private:
    void allocate(int64_t size);

    const UProperty* property_ = nullptr;
    const UStruct* structType_ = nullptr;
    alignas(16) uint8_t inline_[64];
    std::unique_ptr<uint8_t[]> heap_;
    uint8_t* bytes_ = inline_;
};

} // namespace hv
