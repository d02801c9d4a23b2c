// Seeds of fuzz_it_module: the kitchen-sink module, the same in sample mode and with an old Cmwt, and
// a copy cut short inside its patterns.
#include "Seeds.h"

#include "support/ItModuleWriter.h"

namespace hv::fuzz::seeds {

std::vector<Seed> itModuleSeeds() {
    test::ItModuleContents contents = test::kitchenSinkItModule();
    const std::vector<uint8_t> whole = test::writeItModule(contents);
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 3 / 4));
    contents.flags &= uint16_t(~4u);
    const std::vector<uint8_t> sampleMode = test::writeItModule(contents);
    contents.cmwt = 0x100;
    return {{"seed-kitchen-sink.it", whole}, {"seed-sample-mode.it", sampleMode},
            {"seed-old-cmwt.it", test::writeItModule(contents)}, {"seed-cut.it", cut}};
}

} // namespace hv::fuzz::seeds
