// Runs arbitrary bytes as the body of a script function on an object of a synthetic class: the
// interpreter must end every input with a result or a thrown error, never a crash, a hang or a read
// outside the code and the blocks. Critical errors throw; the only natives are two that touch nothing
// but their arguments.

#include "StepFrameClass.h"

#include <cstdint>
#include <vector>

using namespace hv;
using namespace hv::fuzz;
using hv::fuzz::step::Synthetic;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The class is built once and put back before every input (no prepared form of one body meets the
    // next, whose bytes replace it in place); a full reset follows an input that left objects or names
    // behind, and every 1000 inputs. Loops stop after loopJumps jumps, nesting at nestingLevels levels
    // and calls at callsNested bodies (SyntheticClass.h); -max_len=1024 (scripts/fuzz.sh).
    static KeptRuntime<Synthetic> runtime(1000);
    KeptRuntime<Synthetic>::Input input(runtime);
    Synthetic& s = input.state();
    loadInput(s.thing, s.run, data, size);
    std::vector<uint8_t> locals(static_cast<size_t>(s.run->size + 16));
    s.run->initStruct(locals.data());

    runCode(s.thing, s.run, locals.data());
    s.run->destroyStruct(locals.data());
    return 0;
}
