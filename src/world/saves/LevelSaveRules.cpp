/*
 * Sorts objects for a level save: which are shared content, which are run-time machinery, what
 * flags an export stores and what may be an import. The answers come from an object's class chain,
 * its outermost package and the linker that loaded it, and asking changes nothing. Choosing
 * exports and allowing imports share the transient test, so a change to it shifts both what is
 * stored and what is merely referred to.
 */
#include "world/saves/LevelSave.h"
#include "world/saves/LevelSaveSteps.h"

#include "core/ChainBounds.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "core/UField.h"
#include "package/Linker.h"
#include "package/resources/UFont.h"
#include "package/resources/ULevel.h"
#include "package/resources/UMesh.h"
#include "package/resources/UMusic.h"
#include "package/resources/UPalette.h"
#include "package/resources/UPolys.h"
#include "package/resources/UPrimitive.h"
#include "package/resources/USound.h"
#include "package/resources/UTexture.h"
#include "world/EngineClasses.h"

#include <array>

namespace hv::savegame {

namespace {

// Built on the first call instead of at program start, so the names do not depend on the order in
// which globals are initialised.
const std::array<Name, 7>& transientClassNames() {
    static const std::array<Name, 7> names = {Name("GC"),           Name("Window"),  Name("Player"),
                                              Name("Canvas"),       Name("Console"), Name("Client"),
                                              Name("GameDirectory")};
    return names;
}

bool isActor(const UObject* object) {
    const UClass* actor = engineClasses().actor;
    return actor && object->isA(actor);
}

} // namespace

bool isResourceObject(const UObject* object) {
    return dynamic_cast<const UField*>(object) || dynamic_cast<const UTexture*>(object) ||
           dynamic_cast<const UPalette*>(object) || dynamic_cast<const USound*>(object) ||
           dynamic_cast<const UMusic*>(object) || dynamic_cast<const UPolys*>(object) ||
           dynamic_cast<const UPrimitive*>(object) || dynamic_cast<const UFont*>(object) ||
           dynamic_cast<const UMesh*>(object) || dynamic_cast<const ULevel*>(object);
}

// Climbing the super classes catches derived classes too, such as one based on Console. The step
// limit ends the climb if the chain loops.
bool isTransientObject(const UObject* object) {
    const UStruct* cls = object ? object->objectClass : nullptr;
    for (int steps = 0; cls && steps < maxChainSteps; ++steps, cls = cls->superStruct()) {
        const auto* asClass = dynamic_cast<const UClass*>(cls);
        if (asClass && (asClass->classFlags & ClassFlags::Transient))
            return true;
        for (Name name : transientClassNames())
            if (cls->name == name)
                return true;
    }
    return false;
}

// The actor test comes first because an actor may also lie in the level package, where it would
// otherwise keep its own flags. For another object of that package, 0x80007 is cut to 0x80005 and
// stored as 0xF0005.
uint32_t savedExportFlags(const SavedLevel& save, const UObject& object) {
    if (isActor(&object))
        return ObjectFlags::LevelObject;
    if (object.outermost() == save.levelPackage)
        return (object.objectFlags & ObjectFlags::KeptByLevelSave) | ObjectFlags::LoadEverywhere;
    return ObjectFlags::LoadEverywhere;
}

// Packages and classes are answered before the transient test, so a transient class can still be
// imported while its instances cannot.
bool mayImportIntoSavedLevel(const UObject* object) {
    if (!object->outer || dynamic_cast<const UClass*>(object))
        return true;
    if (isActor(object) || isTransientObject(object) || !object->linker)
        return false;
    return !object->linker->saveGame;
}

} // namespace hv::savegame
