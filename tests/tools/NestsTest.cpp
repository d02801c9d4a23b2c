// The nest stack: grants, limits, the parse pass's functions and states, fixups and label tables.

#include "CompilerFixture.h"

#include "compiler/ReservedWords.h"
#include "core/UState.h"

#include <vector>

namespace hv::test {
namespace {

using Bytes = std::vector<uint8_t>;
using compiler::NestType;

// Pushes and pops nests on a ClassCompiler by hand, without parsing statements, and compares the
// resulting permit bits, nodes, code bytes and error texts. compile gives a compiler with an empty
// stack, and inClass then opens the global scope and the class, so a test starts where functions
// and states may be opened. In pass 0 a function or state is pushed with a null node and the push
// creates the object; in pass 1 the test passes in an object it has built. Nests close innermost
// first, and much of the work checked here (jump targets, the closing bytes, the label table) is
// done by popNest.
class Nests : public CompilerTest {
protected:
    // A compiler of the pass with the global scope and the class open.
    compiler::ClassCompiler& inClass(int32_t pass, std::string_view text = "") {
        // Must come before the pushes: they go on the stack of the compiler set up here, which
        // starts empty whatever the test left open before.
        compile(text, pass);
        compiler->pushNest(NestType::GlobalScope, Name(), nullptr);
        compiler->pushNest(NestType::Class, thingClass->name, thingClass);
        return *compiler;
    }

    uint32_t permits() const { return compiler->topNest->permits; }

    // Reads four bytes, lowest first, without a range check, so callers assert the size of the
    // code first. The top byte is cast before the shift because a value of 0x80 or more, shifted
    // by 24 as an int, would reach the sign bit.
    static uint32_t le32(const Bytes& bytes, size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    }
};

// A nest's permits are derived from those of the nest around it: a statement nest masks the
// parent's bits and then adds its own. The expected numbers therefore hold only for this order of
// pushes.
TEST_F(Nests, Grants) {
    compile("", 1);
    compiler->pushNest(NestType::GlobalScope, Name(), nullptr);
    EXPECT_EQ(permits(), 0x80u);
    compiler->pushNest(NestType::Class, thingClass->name, thingClass);
    // Bit 0x80, which the global scope grants and the class definition needs, is not passed on, so
    // a class cannot open inside a class.
    EXPECT_EQ(permits(), 0xC04Cu);
    UFunction* plain = FunctionBuilder(thingClass, "Plain").build();
    UFunction* isStatic = FunctionBuilder(thingClass, "Fixed").functionFlags(0x2000).build();
    compiler->pushNest(NestType::Function, plain->name, plain);
    EXPECT_EQ(permits(), 0xA442u);
    struct Case {
        NestType type;
        uint32_t permits;
    };
    // Each nest opens inside the one before it.
    const Case chain[] = {
        {NestType::If, 0xA412},       // (0xA442 & 0x2AC03) | 0x10
        {NestType::Loop, 0x2AC02},    // (0xA412 & 0xA403) | 0x20800
        {NestType::Switch, 0x8500},   // (0x2AC02 & 0x8401) | 0x100
        {NestType::ForEach, 0x68C00}, // (0x8500 & 0xA402) | 0x60800
        {NestType::For, 0x28C00},     // (0x68C00 & 0xA403) | 0x20800
    };
    // A bit lost on the way down does not return unless a nest adds it. Switch drops 0x2, so
    // ForEach and For below it lack that bit although their masks would let it through.
    for (const Case& row : chain) {
        compiler->pushNest(row.type, Name(), nullptr);
        EXPECT_EQ(permits(), row.permits) << compiler::nestTypeName(row.type);
        // Statement nests are pushed with a null node and take over the node of the nest around
        // them, so code emitted at any depth goes to the function.
        EXPECT_EQ(compiler->topNest->node, plain);
    }
    compile("", 1);
    compiler->pushNest(NestType::GlobalScope, Name(), nullptr);
    compiler->pushNest(NestType::Class, thingClass->name, thingClass);
    compiler->pushNest(NestType::Function, isStatic->name, isStatic);
    // The static flag 0x2000 costs the function one bit: 0xA442 without 0x8000.
    EXPECT_EQ(permits(), 0x2442u);
    compiler->pushNest(NestType::Switch, Name(), nullptr);
    // (0x2442 & 0x8401) | 0x100 = 0x500, where the same switch in a non-static function would also
    // keep 0x8000.
    EXPECT_EQ(permits(), 0x500u); // no self in a static function
    compile("", 1);
    compiler->pushNest(NestType::GlobalScope, Name(), nullptr);
    compiler->pushNest(NestType::Class, thingClass->name, thingClass);
    compiler->pushNest(NestType::State, Name("Idle"), StateBuilder(thingClass, "Idle").build());
    EXPECT_EQ(permits(), 0xE005u);
}

TEST_F(Nests, CheckAllowedHere) {
    compile("", 0);
    compiler->pushNest(NestType::GlobalScope, Name(), nullptr);
    // While only the global scope is open, the refusal has its own wording; deeper down it reads
    // "not allowed here", as at the end of this test.
    EXPECT_EQ(errorText([&] { compiler->checkAllowedHere("'Var'", 0x40); }),
              "'Var' is not allowed before the Class definition");
    compiler->checkAllowedHere("'class'", 0x80);
    compiler->pushNest(NestType::Class, thingClass->name, nullptr);
    compiler->pushNest(NestType::Function, Name("Go"), nullptr);
    compiler->checkAllowedHere("'Local'", 0x40);
    compiler->checkAllowedHere("Expression", 0x2);
    // An allowed check can change the nest. The check for 0x40 left its bit in place, but the one
    // for 0x2 took away 0x4044, leaving 0xA402, so locals have to come before the first statement.
    EXPECT_EQ(permits(), 0xA442u & ~0x4044u);
    EXPECT_EQ(errorText([&] { compiler->checkAllowedHere("'Local'", 0x40); }), "'Local' is not allowed here");
}

TEST_F(Nests, AtMostFifteenOpen) {
    inClass(1);
    UFunction* function = FunctionBuilder(thingClass, "Deep").build();
    compiler->pushNest(NestType::Function, function->name, function);
    // The global scope, the class and the function already take three places, so twelve more fill
    // the fifteen and the next push is the first to fail.
    for (int i = 0; i < 12; ++i)
        compiler->pushNest(NestType::If, Name(), nullptr);
    EXPECT_EQ(compiler->nestCount, 15);
    EXPECT_EQ(errorText([&] { compiler->pushNest(NestType::If, Name(), nullptr); }),
              "Maximum nesting limit exceeded");
}

TEST_F(Nests, TheParsePassMakesFunctionsAndStates) {
    // The two leading spaces give getChar something to consume, so that the text position recorded
    // below differs from zero.
    inClass(0, "  body");
    compiler->pushNest(NestType::Function, Name("Fire"), nullptr);
    auto* fire = dynamic_cast<UFunction*>(compiler->node);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->outer, thingClass);
    // A new member goes to the head of the class's list, which is why the older Count is found at
    // children->next further down.
    EXPECT_EQ(thingClass->children, fire);
    EXPECT_EQ(fire->objectFlags, 4u);
    EXPECT_EQ(fire->declaredName, Name("Fire"));
    // Right after the push the line is still the marker -1. Once two characters have been read and
    // the nest is popped, it is 1 and the text position is 2.
    EXPECT_EQ(fire->line, -1);
    EXPECT_EQ(fire->replicationOffset, 0xFFFF);
    EXPECT_EQ(fire->objectClass->name, Name("Function"));
    EXPECT_NE(fire->objectIndex, 0u);
    compiler->getChar(false);
    compiler->getChar(false);
    compiler->popNest(NestType::Function, "'}'");
    EXPECT_EQ(fire->line, 1);
    EXPECT_EQ(fire->textPos, 2);
    EXPECT_EQ(permits(), 0xC04Cu & ~0x40u); // no var after a function

    // The clash is found across kinds, a state against an existing member, and regardless of case:
    // "count" is reported as 'Count'.
    EXPECT_EQ(errorText([&] { compiler->pushNest(NestType::State, Name("count"), nullptr); }),
              "'Count' conflicts with '" + thingClass->children->next->fullName() + "'");
    EXPECT_EQ(errorText([&] { compiler->pushNest(NestType::Function, Name("Fire"), nullptr); }),
              "'Fire' conflicts with '" + fire->fullName() + "'");

    compile("", 0);
    compiler->pushNest(NestType::GlobalScope, Name(), nullptr);
    compiler->pushNest(NestType::Class, thingClass->name, nullptr);
    compiler->pushNest(NestType::State, Name("Idle"), nullptr);
    auto* idle = dynamic_cast<UState*>(compiler->node);
    ASSERT_NE(idle, nullptr);
    // 0xFFFF stands for no label table. The parse pass sets it, and the second pass leaves it
    // alone for a state without labels.
    EXPECT_EQ(idle->labelTableOffset, 0xFFFF);
    EXPECT_EQ(idle->ignoreMask, ~uint64_t{0});
    compiler->pushNest(NestType::Function, Name("Tick"), nullptr);
    // Inside a state the new function belongs to the state and joins its list of children, not
    // that of the class.
    EXPECT_EQ(compiler->node->outer, idle);
    EXPECT_EQ(idle->children, compiler->node);
    compiler->pushNest(NestType::If, Name(), nullptr);
    // The open nest is an If, yet pass 0 answers with this message and not with the "Unexpected
    // end of" that pass 1 gives for a mismatch.
    EXPECT_EQ(errorText([&] { compiler->popNest(NestType::GlobalScope, "'}'"); }), "Bad first pass NestType");
}

TEST_F(Nests, PopChecks) {
    compile("", 1);
    // Nothing has been pushed yet, so there is no nest to close. The doubled quotes come from the
    // caller's text, which brings its own pair.
    EXPECT_EQ(errorText([&] { compiler->popNest(NestType::GlobalScope, "'}'"); }),
              "Unexpected ''}'' at global scope");
    inClass(1);
    EXPECT_EQ(errorText([&] { compiler->popNest(NestType::Loop, "'Until'"); }),
              "Unexpected end of 'Until' in 'Class' block");
    compiler->popNest(NestType::Class, "'Class'");
    EXPECT_EQ(compiler->nestCount, 1);
    // The node goes back to that of the enclosing nest, and the global scope was pushed with none.
    EXPECT_EQ(compiler->node, nullptr);
    EXPECT_STREQ(compiler::nestTypeName(static_cast<NestType>(4)), "Unknown");
}

TEST_F(Nests, FunctionCodeAndTheSpaceLimit) {
    UFunction* fits = FunctionBuilder(thingClass, "Fits").build();
    inClass(1);
    compiler->pushNest(NestType::Function, fits->name, fits);
    // The limit of 65534 applies to the code before the closing bytes. Popping the function then
    // appends two more, 0x04 and 0x0B, which gives 65536.
    fits->code.assign(65534, 0x0B);
    compiler->popNest(NestType::Function, "'}'");
    EXPECT_EQ(fits->code.size(), 65536u); // return and nothing follow the limit

    UFunction* over = FunctionBuilder(thingClass, "Over").build();
    compiler->pushNest(NestType::Function, over->name, over);
    compiler->pushNest(NestType::If, Name(), nullptr);
    over->code.assign(65535, 0x0B);
    // The limit is checked when an inner nest closes too, not only at the end of the function:
    // 65535 - 65534 = 1 byte too many.
    EXPECT_EQ(errorText([&] { compiler->popNest(NestType::If, "'}'"); }),
              "Code space for Over overflowed by 1 bytes");

    UFunction* native = FunctionBuilder(thingClass, "Nat").functionFlags(0x400).build();
    inClass(1);
    compiler->pushNest(NestType::Function, native->name, native);
    compiler->popNest(NestType::Function, "'}'");
    // A function with the native flag 0x400 gets no closing bytes either, so its code stays empty.
    EXPECT_TRUE(native->code.empty());
}

TEST_F(Nests, FixupsResolveNewestFirst) {
    UFunction* function = FunctionBuilder(thingClass, "Jumps").build();
    inClass(1);
    compiler->pushNest(NestType::Function, function->name, function);
    compiler::Nest& nest = *compiler->topNest;
    compiler->emitByte(0x06);
    compiler->emitJumpFixup(nest, compiler::FixupLabel, Name("Later"));
    compiler->emitByte(0x06);
    compiler->emitJumpFixup(nest, compiler::FixupLabel, Name("Later"));
    // The label is added after both jumps, so they are forward references: each holds two
    // placeholder bytes until the pop fills in the offset.
    nest.labels.push_front({Name("Later"), 0x0123});
    compiler->popNest(NestType::Function, "'}'");
    // The offset 0x0123 is stored low byte first, as 23 01, in both jumps. The last two bytes are
    // the return that the pop appends.
    EXPECT_EQ(function->code, (Bytes{0x06, 0x23, 0x01, 0x06, 0x23, 0x01, 0x04, 0x0B}));

    UFunction* missing = FunctionBuilder(thingClass, "Missing").build();
    compiler->pushNest(NestType::Function, missing->name, missing);
    compiler->emitJumpFixup(*compiler->topNest, compiler::FixupLabel, Name("First"));
    compiler->emitJumpFixup(*compiler->topNest, compiler::FixupLabel, Name("Second"));
    // Both labels are missing and the one emitted last is reported, which shows the order in which
    // fixups are resolved.
    EXPECT_EQ(errorText([&] { compiler->popNest(NestType::Function, "'}'"); }),
              "Label 'Second' not found in this block of code");

    inClass(1);
    compiler->pushNest(NestType::Function, missing->name, missing);
    compiler->pushNest(NestType::If, Name(), nullptr);
    compiler->emitJumpFixup(*compiler->topNest, compiler::FixupLoopEnd, Name());
    // An If sets no loop end target, so a fixup of that kind must be recorded on the loop's own
    // nest and not on the innermost one.
    EXPECT_EQ(errorText([&] { compiler->popNest(NestType::If, "'}'"); }), "Internal fixup error 3");
}

TEST_F(Nests, StatementNestsCloseTheirJumps) {
    UFunction* function = FunctionBuilder(thingClass, "Flow").build();
    inClass(1);
    compiler->pushNest(NestType::Function, function->name, function);

    // if: the skip and the end of the chain land after the body.
    compiler->pushNest(NestType::If, Name(), nullptr);
    compiler->emitByte(0x07);
    compiler->emitSkipPlaceholder(*compiler->topNest);
    compiler->emitByte(0x27);
    compiler->emitByte(0x0B);
    compiler->popNest(NestType::If, "'}'");
    // switch without default: an implicit default case.
    compiler->pushNest(NestType::Switch, Name(), nullptr);
    compiler->emitByte(0x0A);
    compiler->emitSkipPlaceholder(*compiler->topNest);
    compiler->emitByte(0x06);
    compiler->emitJumpFixup(*compiler->topNest, compiler::FixupSwitchEnd, Name());
    compiler->popNest(NestType::Switch, "'}'");
    // Offsets count from the start of the function's code. The if skips to 5, just past its body.
    // The switch opens there, its skip leads to 0x0B, where the implicit default 0A FF FF begins,
    // and its end jump leads to 0x0E, just past that default.
    EXPECT_EQ(function->code, (Bytes{0x07, 0x05, 0x00, 0x27, 0x0B, 0x0A, 0x0B, 0x00, 0x06, 0x0E, 0x00, 0x0A, 0xFF,
                                     0xFF}));

    // A do loop: a jump back to its start; a while after do is refused unless the loop began with while.
    function->code.clear();
    compiler->pushNest(NestType::Loop, Name(), nullptr);
    // Set by hand, since no loop statement is parsed here; the pop takes the target of its
    // backward jump from this entry.
    compiler->topNest->targets[compiler::FixupLoopStart] = 0;
    compiler->emitByte(0x0B);
    compiler->popNest(NestType::Loop, "'}'");
    EXPECT_EQ(function->code, (Bytes{0x0B, 0x06, 0x00, 0x00}));
    // The pop looks at the source that follows the loop body, so the compiler needs a text that
    // begins with while.
    compile("while (x)", 1, function);
    compiler->pushNest(NestType::GlobalScope, Name(), nullptr);
    compiler->pushNest(NestType::Class, thingClass->name, thingClass);
    compiler->pushNest(NestType::Function, function->name, function);
    compiler->pushNest(NestType::Loop, Name(), nullptr);
    compiler->topNest->targets[compiler::FixupLoopStart] = 0;
    EXPECT_EQ(errorText([&] { compiler->popNest(NestType::Loop, "'}'"); }),
              "The loop syntax is do...until, not do...while");
    // The refused pop left the loop open, so the same nest can be popped again once the flag, kept
    // among the permit bits, is set.
    compiler->topNest->permits |= compiler::OpenedByWhile;
    compiler->popNest(NestType::Loop, "'}'");

    // The next offsets are expected from 0, so the bytes of the loops have to go first.
    function->code.clear();
    compiler->pushNest(NestType::ForEach, Name(), nullptr);
    compiler->emitByte(0x06);
    compiler->emitJumpFixup(*compiler->topNest, compiler::FixupForEachEnd, Name());
    compiler->popNest(NestType::ForEach, "'}'");
    // The end jump leads to 4, past the 0x31 at 3 but onto the 0x30, so leaving the loop early
    // still runs that last byte.
    EXPECT_EQ(function->code, (Bytes{0x06, 0x04, 0x00, 0x31, 0x30}));
}

TEST_F(Nests, StateLabelTables) {
    UState* state = StateBuilder(thingClass, "Patrol").build();
    inClass(1);
    compiler->pushNest(NestType::State, state->name, state);
    // Labels go to the front of the list, so the table lists the newest first: Loop before Begin.
    compiler->topNest->labels.push_front({Name("Begin"), 0});
    compiler->emitByte(0x0B);
    compiler->topNest->labels.push_front({Name("Loop"), 1});
    compiler->emitByte(0x0B);
    compiler->popNest(NestType::State, "'}'");
    // 0B 0B, stop, 0C at 3, the table at 4: Loop, Begin, {None, 0xFFFF}.
    const Bytes& code = state->code;
    // Each entry takes eight bytes, a name index and a code offset of four bytes each. Two labels
    // and the closing None entry make 24 after the four bytes of code. The size is asserted
    // because le32 reads without checking.
    ASSERT_EQ(code.size(), 4u + 3 * 8);
    EXPECT_EQ(code[2], 0x08);
    EXPECT_EQ(code[3], 0x0C);
    EXPECT_EQ(state->labelTableOffset, 4);
    EXPECT_EQ(le32(code, 4), Name("Loop").index());
    EXPECT_EQ(le32(code, 8), 1u);
    EXPECT_EQ(le32(code, 12), Name("Begin").index());
    EXPECT_EQ(le32(code, 16), 0u);
    EXPECT_EQ(le32(code, 20), 0u);
    EXPECT_EQ(le32(code, 24), 0xFFFFu);

    UState* quiet = StateBuilder(thingClass, "Quiet").labelTableOffset(0xFFFF).build(); // as the parse pass left it
    compiler->pushNest(NestType::State, quiet->name, quiet);
    compiler->popNest(NestType::State, "'}'");
    EXPECT_EQ(quiet->code, (Bytes{0x08}));
    EXPECT_EQ(quiet->labelTableOffset, 0xFFFF);
}

TEST_F(Nests, ALabelTableThatWouldWrapIsRefused) {
    // The table starts at a multiple of 4, after the stop byte and 0x0C. From 65531 bytes, these
    // two end at 65533 and the start moves up to 65536; from 65534 bytes it is 65536 at once. Both
    // are 2 over the limit of 65534, and 65536 no longer fits a 16-bit offset.
    for (size_t length : {65531u, 65534u}) {
        UState* state = StateBuilder(thingClass, "Full" + std::to_string(length)).build();
        inClass(1);
        compiler->pushNest(NestType::State, state->name, state);
        compiler->topNest->labels.push_front({Name("Begin"), 0});
        state->code.assign(length, 0x0B);
        EXPECT_EQ(errorText([&] { compiler->popNest(NestType::State, "'}'"); }),
                  "Code space for " + state->name.str() + " overflowed by 2 bytes");
    }
    // With 65530 bytes the table starts at 65532 and fits.
    UState* state = StateBuilder(thingClass, "Fits").build();
    inClass(1);
    compiler->pushNest(NestType::State, state->name, state);
    compiler->topNest->labels.push_front({Name("Begin"), 0});
    state->code.assign(65530, 0x0B);
    compiler->popNest(NestType::State, "'}'");
    // Only the start of the table has to stay within the limit: its two entries of eight bytes run
    // on to 65548.
    EXPECT_EQ(state->labelTableOffset, 65532);
}

TEST_F(Nests, FindNestSkipsTheGlobalScope) {
    inClass(1);
    UFunction* function = FunctionBuilder(thingClass, "Find").build();
    compiler->pushNest(NestType::Function, function->name, function);
    compiler->pushNest(NestType::Loop, Name(), nullptr);
    compiler->pushNest(NestType::If, Name(), nullptr);
    // The result is the index from the bottom of the stack: global scope 0, class 1, function 2,
    // loop 3, if 4.
    EXPECT_EQ(compiler->findNest(NestType::Loop), 3);
    EXPECT_EQ(compiler->findNest(NestType::Class), 1);
    // The global scope is open at index 0 but is reported like a nest that is not there, so
    // callers can treat -1 as no enclosing block.
    EXPECT_EQ(compiler->findNest(NestType::GlobalScope), -1);
    EXPECT_EQ(compiler->findNest(NestType::Switch), -1);
}

// A function sets a bit only if it has flag 0x2 and its name is one of the probes. Timer lacks the
// flag and Helper has no probe bit, so only Touch counts for the class.
TEST_F(Nests, ProbeMasks) {
    ClassBuilder actor("Prober", objectClass);
    actor.function("Touch").functionFlags(0x2).build();
    actor.function("Timer").build(); // declared without a body
    actor.function("Helper").functionFlags(0x2).build();
    UState* idle = actor.state("Idle").build();
    FunctionBuilder(idle, "Tick").functionFlags(0x2).build();
    UClass* cls = actor.build();
    compile("", 0);
    compiler->computeProbeMasks(cls);
    EXPECT_EQ(cls->probeMask, uint64_t{1} << 13); // Touch
    EXPECT_EQ(idle->probeMask, uint64_t{1} << 36); // Tick; a state without parent sees only its own
}

} // namespace
} // namespace hv::test
