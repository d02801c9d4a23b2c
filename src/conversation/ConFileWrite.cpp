// Writes a model as a conversation file in the model's own version: fields a version lacks are left out.
#include "conversation/ConFieldIo.h"

namespace hv::compiler {

std::string writeConFileModel(const ConFile& file) {
    ConWriter writer{.file = &file, .names = file.names, .out = {}};
    // Every name a reference uses gets its entry first, whatever the event's type, so that the table
    // written ahead of the conversations holds them all.
    for (const ConConversation& conversation : file.conversations) {
        ensureName(writer, conversation.conOwnerName);
        for (const ConEvent& event : conversation.events)
            for (const std::string* name : {&event.speakerName, &event.speakingToName, &event.fromName,
                                            &event.toName, &event.eventOwnerName})
                ensureName(writer, *name);
    }

    writer.out.append(conSignature);
    writer.out.push_back('\x1A');
    writeConInt(writer, file.version);
    ConFieldWriter io{.writer = writer};
    conFileHeaderFields(io, file);

    ConWriter block;
    ConFieldWriter blockIo{.writer = block};
    conNameBlockFields(blockIo, writer.names);
    writeConInt(writer, static_cast<int32_t>(block.out.size()));
    writer.out += block.out;

    conFileConversationsFields(io, file);
    return std::move(writer.out);
}

} // namespace hv::compiler
