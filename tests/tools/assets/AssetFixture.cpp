/*
 * Runs asset command lines and exports for the tests against the package "Content", with the
 * fixture's directory as the base for file names. SetUp has to come first, since it provides that
 * package. Messages of a command are returned with its result, while those of exports gather in
 * the fixture across calls.
 */
#include "AssetFixture.h"

#include "assets/AssetHandler.h"
#include "package/PackageRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace hv::test {

void AssetFixture::SetUp() {
    MapFixture::SetUp();
    package = findOrCreatePackage(Name("Content"));
}

AssetFixture::Run AssetFixture::run(const std::string& line) {
    Run result;
    result.clean = compiler::runAssetCommand(package, dir.path(), line, result.messages);
    return result;
}

bool AssetFixture::exportLine(const std::string& line, const std::filesystem::path& base) {
    compiler::AssetCommandContext context{
        package, base.empty() ? dir.path() : base,
        [this](const std::string& text) { exportMessages.push_back(text); }};
    return compiler::dispatchAssetExport(context, line);
}

int AssetFixture::shell(const std::string& command) {
    // On POSIX this is a wait status and not the bare exit code; 0 still means success.
    return std::system(command.c_str());
}

std::string AssetFixture::selfPath() {
    char self[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        throw std::runtime_error("cannot find the test program");
    return std::string(self, static_cast<size_t>(length));
}

} // namespace hv::test
