// Walks arbitrary bytes as the conversation import's first pass does, creating nothing: it either accepts
// the file or names one of its refusals, and never reads past the end however the counts are set.
#include "conversation/ConImport.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> refused = hv::compiler::checkConversationFile(bytes, "fuzz.con");
    if (refused && !refused->starts_with("CONIMPORT WARNING: "))
        std::abort();
    return 0;
}
