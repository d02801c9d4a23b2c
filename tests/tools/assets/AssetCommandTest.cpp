// The asset handler registry, its dispatchers and running one command line.

#include "assets/AssetHandler.h"

#include "package/PackageRegistry.h"
#include "package/PackageWriter.h"

#include <gtest/gtest.h>

namespace hv::compiler {
namespace {

// All the stub handlers log here, so it has to be cleared between two dispatches for a check to
// see only the calls of the last one.
std::vector<std::string> calls;

bool refuse(const AssetCommandContext&, const std::string& line) {
    calls.push_back("refuse " + line);
    return false;
}
bool take(const AssetCommandContext& context, const std::string& line) {
    calls.push_back("take " + line);
    context.message("Warning: took " + line);
    return true;
}
bool takeExport(const AssetCommandContext&, const std::string&) {
    calls.push_back("export");
    return true;
}
bool writeNothing(PackageWriter&, UObject*, Writer&) {
    calls.push_back("native");
    return false;
}
void after(const AssetCommandContext&) {
    calls.push_back("after");
}

TEST(AssetCommand, DispatchersSkipEmptySlotsAndStopAtTheFirstTrue) {
    // The slots are, in order, the command, the export, the object export, the native data and the
    // step that runs after a command. Any of them may be null, and the second handler has none at
    // all.
    const AssetHandler handlers[] = {
        {refuse, nullptr, nullptr, writeNothing, after},
        {},
        {take, takeExport, nullptr, nullptr, nullptr},
        {take, takeExport, nullptr, writeNothing, after},
    };
    std::vector<std::string> messages;
    AssetCommandContext context{nullptr, {}, [&](const std::string& m) { messages.push_back(m); }};

    // The first handler refuses, the empty one is skipped and the third takes the line, so the
    // fourth is never asked.
    EXPECT_TRUE(detail::dispatchCommand(handlers, context, "L"));
    EXPECT_EQ(calls, (std::vector<std::string>{"refuse L", "take L"}));
    EXPECT_EQ(messages, std::vector<std::string>{"Warning: took L"});

    calls.clear();
    EXPECT_TRUE(detail::dispatchExport(handlers, context, "L"));
    EXPECT_EQ(calls, std::vector<std::string>{"export"});

    calls.clear();
    // This step returns nothing that could stop the loop, so both handlers that have one are run.
    detail::dispatchAfter(handlers, context);
    EXPECT_EQ(calls, (std::vector<std::string>{"after", "after"}));

    calls.clear();
    // No handler fills the object slot, so the answer is false and no other slot is tried in its
    // place.
    EXPECT_FALSE(detail::dispatchObject(handlers, nullptr, "wav", "x.wav"));
    EXPECT_TRUE(calls.empty());
    // The span leaves only the refusing and the empty handler, so nobody takes the line.
    EXPECT_FALSE(detail::dispatchCommand(std::span(handlers, 2), context, "M"));
}

TEST(AssetCommand, ALineNoHandlerTakesIsReportedAfterTheCallersMessages) {
    UObject* package = findOrCreatePackage(Name("NoFile"));
    std::vector<std::string> messages{"earlier"};
    // Even an empty line gets its warning. The line is quoted as it came, with its outer spaces,
    // and the warnings are added behind what the caller already had in the list.
    EXPECT_FALSE(runAssetCommand(package, {}, "", messages));
    EXPECT_FALSE(runAssetCommand(package, "/base", "  FROB IT ", messages));
    EXPECT_EQ(messages, (std::vector<std::string>{"earlier", "Warning: unsupported command ",
                                                  "Warning: unsupported command   FROB IT "}));
}

TEST(AssetCommand, NativeDataOfNothingIsWrittenByNoHandler) {
    PackageWriter writer(Name("Game"));
    Writer out;
    // A null object is answered with false before a byte reaches the output.
    EXPECT_FALSE(dispatchNativeData(writer, nullptr, out));
    EXPECT_EQ(out.size(), 0u);
}

} // namespace
} // namespace hv::compiler
