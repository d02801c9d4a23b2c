#include "assets/AssetHandler.h"
#include "assets/AssetHandlerHooks.h"

#include <gtest/gtest.h>

namespace hv::compiler {
namespace {

// The conversation layer fills its record before main, and the registry holds that record fourth.
TEST(ConversationLayer, TheRegistryHoldsTheInstalledHandlerFourth) {
    const AssetHandler& installed = assetHandlerHooks().conversation;
    ASSERT_NE(installed.holdsNativeData, nullptr);
    ASSERT_EQ(installed.commands.size(), 1u);
    EXPECT_EQ(installed.commands[0], "CONVERSATION IMPORT");
    const AssetHandler& fourth = assetHandlers().at(3);
    EXPECT_EQ(fourth.holdsNativeData, installed.holdsNativeData);
    EXPECT_EQ(fourth.commands.data(), installed.commands.data());
    EXPECT_EQ(fourth.runCommand, installed.runCommand);
    EXPECT_EQ(fourth.exportCommand, installed.exportCommand);
    EXPECT_EQ(fourth.writeNativeData, installed.writeNativeData);
}

} // namespace
} // namespace hv::compiler
