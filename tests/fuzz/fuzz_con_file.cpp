// Reads arbitrary bytes as a conversation file. A file that reads whole is written again; what the writer
// makes must read whole too and be written once more byte for byte the same.
#include "conversation/ConFileFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::compiler::ConFile file;
    std::string error;
    if (!hv::compiler::readConFileModel(std::string_view(reinterpret_cast<const char*>(data), size), file,
                                        &error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    const std::string written = hv::compiler::writeConFileModel(file);
    hv::compiler::ConFile again;
    if (!hv::compiler::readConFileModel(written, again, &error) ||
        hv::compiler::writeConFileModel(again) != written)
        std::abort();
    return 0;
}
