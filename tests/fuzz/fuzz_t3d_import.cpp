// Reads arbitrary bytes as T3D text: parses its blocks, imports them into a level in merge and in replace
// mode over a small Engine class tree built in memory (actors, a level info, brushes, a mover, an abstract
// class, references, arrays, structs, strings, a brush model with its polygons), rebuilding the brushes that
// are not static, then writes the created actors back as text. The reader must stay inside the text and end.
#include "FreshRuntime.h"
#include "SyntheticClass.h"

#include "core/UClass.h"
#include "mapfiles/T3DBlocks.h"
#include "mapfiles/T3DImport.h"
#include "mapfiles/T3DWriter.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectSystem.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/ULevel.h"
#include "vm/offsets/Offsets.h"

#include <cstdint>
#include <string_view>

namespace {

using hv::fuzz::makePackage;
using hv::fuzz::makeClass;

using hv::PropertyKind;

uint64_t offsetOf(hv::UClass* cls, const char* property) {
    return static_cast<uint64_t>(cls->findProperty(hv::Name(property))->offset);
}

// Core.Object, then the Engine classes the import and the brush rebuild reach, with the offsets of the
// actor properties they write bound to the layout.
struct EngineClasses {
    EngineClasses() {
        hv::registerEngineResources();
        auto* object = makeClass("Object", makePackage("Core"), nullptr);
        hv::objectSystem().cachedObjectClass = object;
        object->bind();

        hv::UObject* engine = makePackage("Engine");
        hv::UClass* texture = makeClass("Texture", engine, object);
        hv::UClass* model = makeClass("Model", engine, object);
        makeClass("Polys", engine, object);

        hv::UClass* actor = makeClass("Actor", engine, object);
        hv::UStruct* vector = hv::fuzz::makeStruct(actor, "Vector");
        for (const char* axis : {"X", "Y", "Z"})
            hv::fuzz::add(vector, PropertyKind::Float, axis);
        hv::UStruct* region = hv::fuzz::makeStruct(actor, "PointRegion");
        hv::fuzz::add(region, PropertyKind::Object, "Zone");
        hv::fuzz::add(region, PropertyKind::Int, "iLeaf");
        hv::fuzz::add(region, PropertyKind::Byte, "ZoneNumber");
        hv::fuzz::add(actor, PropertyKind::Bool, "bStatic");
        hv::fuzz::add(actor, PropertyKind::Bool, "bHidden");
        hv::fuzz::add(actor, PropertyKind::Byte, "LightBrightness");
        hv::fuzz::add(actor, PropertyKind::Float, "DrawScale");
        hv::fuzz::add(actor, PropertyKind::Name, "Tag");
        hv::fuzz::add(actor, PropertyKind::Str, "BindName");
        hv::fuzz::add(actor, PropertyKind::Object, "Level")->propertyClass = actor;
        hv::fuzz::add(actor, PropertyKind::Object, "XLevel");
        hv::fuzz::add(actor, PropertyKind::Object, "Base")->propertyClass = actor;
        hv::fuzz::add(actor, PropertyKind::Object, "Skin")->propertyClass = texture;
        hv::UProperty* skins = hv::fuzz::add(actor, PropertyKind::Object, "MultiSkins");
        skins->propertyClass = texture;
        skins->arrayDim = 4;
        hv::fuzz::add(actor, PropertyKind::Object, "Brush", 0x8)->propertyClass = model;
        hv::fuzz::add(actor, PropertyKind::Struct, "Location")->structType = vector;
        hv::fuzz::add(actor, PropertyKind::Struct, "Region")->structType = region;
        hv::UClass* zone = makeClass("ZoneInfo", engine, actor);
        makeClass("LevelInfo", engine, zone);
        hv::UClass* brush = makeClass("Brush", engine, actor);
        hv::fuzz::add(brush, PropertyKind::Byte, "CsgOper");
        makeClass("Mover", engine, brush);
        makeClass("Light", engine, actor);
        makeClass("Trigger", engine, actor);
        makeClass("Keypoint", engine, actor)->classFlags = 0x1;
        for (hv::UObject* candidate : hv::objectSystem().objects)
            if (auto* cls = dynamic_cast<hv::UClass*>(candidate))
                cls->bind();

        hv::offsets::Actor::bStatic = offsetOf(actor, "bStatic");
        hv::offsets::Actor::Level = offsetOf(actor, "Level");
        hv::offsets::Actor::Region = offsetOf(actor, "Region");
        hv::offsets::Actor::Brush = offsetOf(actor, "Brush");
        hv::offsets::Actor::Location = offsetOf(actor, "Location");

        hv::UObject* map = makePackage("MyMap");
        level = hv::fuzz::make<hv::ULevel>("MyLevel", map);
        levelInfo = hv::fuzz::instantiate(findLevelInfo(), "LevelInfo0");
        levelInfo->outer = map;
    }

    static hv::UClass* findLevelInfo() { return hv::objectSystem().classes.at(hv::Name("LevelInfo")); }

    hv::ULevel* level = nullptr;
    hv::UObject* levelInfo = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static hv::fuzz::FreshRuntime<EngineClasses> runtime;
    hv::fuzz::FreshRuntime<EngineClasses>::Input input(runtime);
    EngineClasses& classes = input.state();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    hv::parseT3DBlocks(text);
    classes.level->actors = {classes.levelInfo};
    const std::vector<hv::UObject*> merged = hv::importT3D(*classes.level, text, hv::T3DImportMode::Merge);
    const std::vector<hv::UObject*> replaced =
        hv::importT3D(*classes.level, text, hv::T3DImportMode::Replace);
    hv::exportT3DMap(merged);
    hv::exportT3DMap(replaced);
    return 0;
}
