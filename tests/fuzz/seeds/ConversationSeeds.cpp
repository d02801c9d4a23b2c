/*
 * Builds the conversation corpus's single seed by writing a generated model to a string and
 * copying its bytes unchanged.
 */
#include "Seeds.h"

#include "conversation/ConFileFormat.h"
#include "tools/conversation/ConKitchenSink.h"

namespace hv::fuzz::seeds {

std::vector<Seed> conversationFileSeeds() {
    const std::string bytes = compiler::writeConFileModel(compiler::test::kitchenSinkModel(28));
    return {{"seed-kitchen-sink.con", std::vector<uint8_t>(bytes.begin(), bytes.end())}};
}

} // namespace hv::fuzz::seeds
