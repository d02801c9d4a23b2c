/*
 * Starts the runtime on a seeded root, adds two structs and one class to it, and hands tests a
 * class compiler that reads source given as text. compile replaces the compiler the fixture holds
 * and next draws tokens from that same one, so compile has to run before next.
 */
#include "CompilerFixture.h"

#include "package/ClassLookup.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectSystem.h"
#include "vm/startup/Runtime.h"

namespace hv::test {

CompilerTest::CompilerTest() {
    // The runtime starts before the Object class is fetched and before the builders below add to
    // its packages.
    initRuntime(root.path());
    objectClass = coreObjectClass();
    vectorStruct = StructBuilder("Vector", test::package("Core"))
                       .floatProperty("X")
                       .floatProperty("Y")
                       .floatProperty("Z")
                       .build();
    rotatorStruct = StructBuilder("Rotator", test::package("Core"))
                        .intProperty("Pitch")
                        .intProperty("Yaw")
                        .intProperty("Roll")
                        .build();
    thingClass = ClassBuilder("Thing", objectClass, test::package("Test")).intProperty("Count").build();
    thingClass->objectClass = metaClass();
}

compiler::ClassCompiler& CompilerTest::compile(std::string_view text, int32_t pass, UStruct* owner) {
    // Assigning here destroys the previous compiler, so a reference returned by an earlier call
    // must not be used again.
    compiler = std::make_unique<compiler::ClassCompiler>(package, thingClass, pass);
    compiler->loadSource(std::string(text));
    compiler->node = owner;
    return *compiler;
}

compiler::Token CompilerTest::next(bool noConsts, const compiler::PropertyType* hint) {
    compiler::Token token;
    compiler->getToken(token, hint, noConsts);
    return token;
}

} // namespace hv::test
