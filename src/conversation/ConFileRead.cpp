// Reads a conversation file into the model. Reading never throws and never reads past the bytes: a short
// file sets the reader's truncated flag, every counted loop stops at it, and what was read up to there,
// the record cut short included, stays in the model.
#include "conversation/ConFieldIo.h"

namespace hv::compiler {

namespace {

constexpr const char* truncatedMessage = "truncated conversation file";

} // namespace

bool readConFileModel(std::string_view bytes, ConFile& file, std::string* error) {
    file = ConFile();
    const auto fail = [&](std::string message) {
        if (error)
            *error = std::move(message);
        return false;
    };
    if (bytes.size() < conSignature.size() + 1 || bytes.substr(0, conSignature.size()) != conSignature)
        return fail("not a Halvane conversation file");
    // The byte after the signature is not looked at.
    ConReader reader{.bytes = bytes, .position = conSignature.size() + 1, .truncated = false};

    file.version = readConInt(reader);
    if (file.version <= 25)
        return fail("obsolete conversation file version " + std::to_string(file.version));
    std::string message;
    ConFieldReader io{.reader = reader, .message = &message};
    conFileHeaderFields(io, file);

    // A block longer than its entries need is accepted; one too short for them leaves the rest of the file
    // to be read and fails only at the end.
    ConReader block{.bytes = readConBytes(reader, readConInt(reader)), .position = 0, .truncated = false};
    if (!block.bytes.empty()) {
        ConFieldReader blockIo{.reader = block, .message = &message};
        conNameBlockFields(blockIo, file.names);
    }

    conFileConversationsFields(io, file);
    if (reader.truncated || block.truncated)
        return fail(message.empty() ? truncatedMessage : message);
    return true;
}

} // namespace hv::compiler
