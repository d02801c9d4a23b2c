// Conversation files: reading and writing a file of about 5 MB (600 conversations of 100 events: speeches,
// choices, flags, cameras and comments with a character beyond Latin-1).
#include "conversation/ConFileFormat.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace hv::compiler;

// Builds the same content each time, from the indices alone. Of the 100 events in a conversation,
// e % 5 makes 40 speeches, 20 choices, 20 camera moves and 20 comments. Fields not set here keep
// their defaults.
ConFile largeFile() {
    ConFile file;
    file.missions = {1, 2, 3};
    for (int32_t c = 0; c < 600; ++c) {
        ConConversation& conversation = file.conversations.emplace_back();
        conversation.conversationID = c;
        conversation.conName = "Conversation" + std::to_string(c);
        conversation.conOwnerName = "Owner" + std::to_string(c % 40);
        conversation.flagRefList = {
            {.opaqueValue = 0, .flagName = "Met" + std::to_string(c), .value = true, .expiration = 0}};
        for (int32_t e = 0; e < 100; ++e) {
            ConEvent& event = conversation.events.emplace_back();
            event.eventID = e;
            switch (e % 5) {
            case 0:
            case 1:
                event.eventType = static_cast<int32_t>(ConEventType::Speech);
                // Speaker and listener swap with the parity of e: the owner speaks in events 0 and
                // 6 and listens in events 1 and 5.
                event.speakerName = e % 2 ? "RKHollis" : conversation.conOwnerName;
                event.speakingToName = e % 2 ? conversation.conOwnerName : "RKHollis";
                event.speech = "Line " + std::to_string(e) + " of a conversation, spoken at some length.";
                break;
            case 2:
                event.eventType = static_cast<int32_t>(ConEventType::Choice);
                for (int k = 0; k < 3; ++k)
                    event.choices.push_back({.choiceText = "Answer " + std::to_string(k),
                                             .choiceLabel = "L" + std::to_string(k)});
                break;
            case 3:
                event.eventType = static_cast<int32_t>(ConEventType::MoveCamera);
                event.cameraType = 1;
                break;
            default:
                event.eventType = static_cast<int32_t>(ConEventType::Comment);
                // The three escaped bytes are the euro sign in UTF-8. The space after them also
                // ends the last escape, which would otherwise take in any hex digit that followed.
                event.commentText = "Costs \xE2\x82\xAC " + std::to_string(e);
                break;
            }
        }
    }
    return file;
}

// Built on the first call and then kept, so that both benchmarks work on the same conversations.
const ConFile& model() {
    static const ConFile file = largeFile();
    return file;
}

void BM_ConFileWrite(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string written = writeConFileModel(model());
        // The model never changes, so the size of the last write times the iterations gives the
        // total number of bytes.
        bytes = written.size();
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_ConFileWrite)->Unit(benchmark::kMillisecond);

void BM_ConFileRead(benchmark::State& state) {
    const std::string bytes = writeConFileModel(model());
    for (auto _ : state) {
        // A new file for each pass, so the timing includes allocating and freeing the 60,000
        // events.
        ConFile file;
        // The bytes come straight from the writer, so a refusal means that reader and writer
        // disagree, and a timing would mean nothing.
        if (!readConFileModel(bytes, file))
            std::abort();
        benchmark::DoNotOptimize(file.conversations.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
}
BENCHMARK(BM_ConFileRead)->Unit(benchmark::kMillisecond);

} // namespace
