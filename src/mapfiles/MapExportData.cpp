#include "mapfiles/MapWriterSteps.h"

#include "ai/AIEventSaveHooks.h"
#include "assets/AssetHandler.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "package/StoredForms.h"
#include "package/resources/MapNativeData.h"
#include "package/resources/UFont.h"
#include "package/resources/ULevel.h"
#include "package/resources/UMesh.h"
#include "package/resources/UModel.h"
#include "package/resources/UPalette.h"
#include "package/resources/UPolys.h"
#include "package/resources/UTexture.h"

#include <stdexcept>

namespace hv::mapwriter {

namespace {

// Every load bit and the level save's own bits are kept.
constexpr uint32_t keptFlags = ObjectFlags::KeptByLevelSave | ObjectFlags::LoadEverywhere |
                               ObjectFlags::EditorOnly | ObjectFlags::NotForEdit;

// Assets whose data lives in their native data only: stored without it they would load back empty.
bool isAssetWithData(const UObject* object) {
    return dynamic_cast<const UTexture*>(object) || dynamic_cast<const UPalette*>(object) ||
           dynamic_cast<const UFont*>(object) || dynamic_cast<const UMesh*>(object);
}

} // namespace

// Whatever lies outside the map is referred to by package and name, whether a file holds it yet or not:
// a texture made in this session and saved after the map is found when the map is opened again.
bool mayImport(const UObject* package, const UObject* object) {
    if (!object->outer)
        return object != package;
    return object->outermost() != package;
}

uint32_t mapExportFlags(const ULevel& level, const UObject& object) {
    uint32_t flags = object.objectFlags & keptFlags;
    if (!(object.objectFlags & ObjectFlags::LoadEverywhere))
        flags |= ObjectFlags::LoadEverywhere;
    if (&object == &level)
        flags |= ObjectFlags::Transactional;
    return flags;
}

void writeMapObjectData(std::span<const compiler::AssetHandler> handlers, const std::string& stem,
                        PackageWriter& writer, UObject* object, Writer& out) {
    if (auto* level = dynamic_cast<ULevel*>(object))
        return writeLevelData(writer, *level, out);
    if (auto* model = dynamic_cast<UModel*>(object))
        return writeModelData(writer, *model, out);
    if (auto* polys = dynamic_cast<UPolys*>(object))
        return writePolysData(writer, *polys, out);
    if (serializeAIEvents(object, writer, out) || writeStoredForm(writer, object, out) || compiler::detail::dispatchNative(handlers, writer, object, out))
        return;
    // No map may load back different from what was saved; the writer turns this into the save's error.
    if (isAssetWithData(object)) {
        const std::string className = object->objectClass ? object->objectClass->name.str() : "None";
        throw std::runtime_error("cannot save " + stem + ": it holds " + className + " " + object->pathName() +
                                 ", which cannot be written yet");
    }
    if (auto* primitive = dynamic_cast<UPrimitive*>(object))
        writeBoundsData(out, *primitive);
}

} // namespace hv::mapwriter
