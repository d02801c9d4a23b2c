/*
 * Builds the state a driver test starts from: a root class with script text, and a package
 * compiler whose log callback appends to `lines`. Sources enter through add, compileAll runs the
 * driver over them, and takeLines hands the log over and empties it.
 */
#include "DriverFixture.h"

#include "compiler/ClassFlags.h"
#include "core/UTextBuffer.h"

namespace hv::test {

DriverTest::DriverTest() {
    auto* text = makeObject<UTextBuffer>("ScriptText", objectClass);
    text->text = "class Object;\r\n";
    objectClass->scriptText = text;
    objectClass->classFlags |= compiler::classFlagParsed | compiler::classFlagCompiled;
    testPackage = test::package("Test");
    driver = compiler::makePackageCompiler(testPackage, [this](const std::string& line) { lines.push_back(line); });
}

UClass* DriverTest::add(std::string_view file, std::string_view source) {
    return driver->addClassSource(root + "/Classes/" + std::string(file), std::string(source));
}

bool DriverTest::compileAll() {
    return driver->compile();
}

std::vector<std::string> DriverTest::takeLines() {
    return std::exchange(lines, {});
}

} // namespace hv::test
