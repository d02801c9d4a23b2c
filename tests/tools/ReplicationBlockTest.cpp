// The replication block: conditions in the class's code in block order, flags and offsets on the fields.

#include "CodeFixture.h"

#include "core/UFunction.h"
#include "core/UProperty.h"

namespace hv::test {
namespace {

using ReplicationBlock = CodeTest;

TEST_F(ReplicationBlock, ConditionsFlagsAndOffsets) {
    const std::string body = "var int Health, Armor;\n"
                             "replication {\n"
                             "  reliable if (true) Health, Ping;\n"
                             "  unreliable if (false) Armor, Pong;\n"
                             "}\n"
                             "function Ping() {}\n"
                             "function Pong() {}\n";
    // Twice: the reset before every compile pass keeps the second from finding the first one's flags.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(compileThing(body), "") << round;
        EXPECT_EQ(thingClass->code, (std::vector<uint8_t>{0x27, 0x28}));
        EXPECT_EQ(property(thingClass, "Health")->replicationOffset, 0);
        EXPECT_EQ(property(thingClass, "Armor")->replicationOffset, 1);
        EXPECT_TRUE(property(thingClass, "Armor")->propertyFlags & 0x20);
        EXPECT_EQ(thingFunction("Ping")->functionFlags & 0xC0, 0xC0u);
        EXPECT_EQ(thingFunction("Pong")->functionFlags & 0xC0, 0x40u);
        EXPECT_EQ(thingFunction("Pong")->replicationOffset, 1);
    }
    EXPECT_EQ(compileThing("var int Health;\nreplication {\n reliable if (true) Health, Health;\n}\n"),
              "Variable 'Health' already has a replication definition");
    EXPECT_EQ(compileThing("var int Health;\nreplication {\n reliable if (true) Nobody;\n}\n"),
              "Unrecognized variable 'Nobody' name in replication definition");
    EXPECT_EQ(compileThing("var int Health;\nreplication {\n often if (true) Health;\n}\n"),
              "Missing 'Reliable' or 'Unreliable'");
}

} // namespace
} // namespace hv::test
