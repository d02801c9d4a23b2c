/*
 * Prepares the script world that the flag and string tests run in, ending with one live flag base.
 * The order matters: the flag classes derive from Extension.Flag, so the script packages are built
 * first, and offsets are bound once the classes exist.
 */
#include "runtime/extension/FlagFixture.h"

#include "extension/ExtensionFactories.h"
#include "extension/flags/FlagNatives.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"

namespace hv::test {

FlagFixture::FlagFixture() {
    buildScriptClasses({"Engine", "Extension"});
    UClass* flag = scriptClass("Extension.Flag");
    UObject* extension = package("Extension");
    // The classes follow the flag type numbers 0 to 6, which are also the distance of each setter
    // from 1100 and each getter from 1110.
    ClassBuilder("FlagBool", flag, extension).boolProperty("bValue").build();
    ClassBuilder("FlagByte", flag, extension).byteProperty("byteValue").build();
    ClassBuilder("FlagInt", flag, extension).intProperty("intValue").build();
    ClassBuilder("FlagFloat", flag, extension).floatProperty("floatValue").build();
    ClassBuilder("FlagName", flag, extension).nameProperty("nameValue").build();
    ClassBuilder("FlagVector", flag, extension).structProperty("vectorValue", scriptStruct("Vector")).build();
    ClassBuilder("FlagRotator", flag, extension).structProperty("rotatorValue", scriptStruct("Rotator")).build();
    extension::registerFactories();
    ClassOffsetResolver resolver;
    bindEngineOffsets(resolver);
    bindExtensionOffsets(resolver);
    extension::registerFlagBaseNatives();
    base = extension::asFlagBase(makeScriptObject("Extension.FlagBase", "Flags"));
}

} // namespace hv::test
