/*
 * Builds actors in a level from T3D text. The parsed blocks are handled in passes: every actor and
 * brush model is created and entered in a name map, then the property lines are applied, then the
 * actors join the level's list, and last the fields that depend on that list are set. The order
 * matters, since a property line may name an actor whose block comes later in the text.
 */
#include "mapfiles/T3DImport.h"

#include "core/AsciiCase.h"
#include "core/ObjectFlags.h"
#include "core/PropertyReference.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "mapfiles/PolyListImport.h"
#include "mapfiles/T3DBlocks.h"
#include "mapfiles/T3DText.h"
#include "package/ClassLookup.h"
#include "package/EngineClass.h"
#include "package/ObjectLookup.h"
#include "package/resources/ModelRebuild.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/LevelRebuild.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

namespace hv {

namespace {

using NameMap = std::unordered_map<std::string, UObject*>;

UObject* newImportedObject(UClass* cls, UObject* package) {
    // The name given in the text is not used for the object; it serves only as a key for resolving
    // references.
    UObject* object = newObject(cls, package, Name(), ObjectFlags::LevelObject);
    if (object != nullptr)
        object->loaded = 1;
    return object;
}

// The model and polygon list of a block's brush, stored in the actor's Brush and entered in the name map.
void importBrush(UObject& actor, const T3DActorBlock& block, UObject* package, NameMap& names) {
    // If either object cannot be made, the actor keeps the Brush its defaults gave it.
    auto* model = dynamic_cast<UModel*>(newImportedObject(findEngineClass("Model"), package));
    auto* polys = dynamic_cast<UPolys*>(newImportedObject(findEngineClass("Polys"), package));
    if (model == nullptr || polys == nullptr)
        return;
    importPolyList(*polys, block.polygonText);
    model->polys = polys;
    // Runs after the polygons are read and attached, since the bounds are to cover them.
    refreshBounds(*model);
    setScriptValueAt<UObject*>(actor, offsets::Actor::Brush, model);
    names[foldedCopy(block.brushName)] = model;
}

// What a reference names in T3D text: the object name after the class's quote and the path's last dot.
std::string referencedName(std::string_view value) {
    // For example "Texture'Pkg.Walls.Brick'" becomes "Pkg.Walls.Brick'", then "Pkg.Walls.Brick",
    // then "Brick", which is case-folded like the keys of the name map.
    if (const size_t quote = value.find('\''); quote != std::string_view::npos)
        value.remove_prefix(quote + 1);
    if (!value.empty() && value.back() == '\'')
        value.remove_suffix(1);
    if (const size_t dot = value.rfind('.'); dot != std::string_view::npos)
        value.remove_prefix(dot + 1);
    return foldedCopy(value);
}

// One import's view of the objects a reference may name: the created ones, then (when merging) the live
// actors the level already had, the first of each name.
class ReferenceTargets {
public:
    ReferenceTargets(const NameMap& created, const ULevel* existing)
        : created_(created), existing_(existing) {}

    // Created objects win over the level's own, so pasted actors that refer to each other stay
    // linked among themselves even when the level holds actors of the same names.
    UObject* find(const std::string& name) {
        if (const auto it = created_.find(name); it != created_.end())
            return it->second;
        if (existing_ == nullptr)
            return nullptr;
        // The index is built on the first name the created objects lack, and only once. It
        // therefore has to be used before the new actors are added to the level's list.
        if (!indexed_) {
            for (UObject* actor : existing_->actors)
                if (actor != nullptr && actor->pendingKill == 0)
                    levelActors_.try_emplace(foldedCopy(actor->name.str()), actor);
            indexed_ = true;
        }
        const auto it = levelActors_.find(name);
        return it != levelActors_.end() ? it->second : nullptr;
    }

private:
    const NameMap& created_;
    const ULevel* existing_;
    NameMap levelActors_;
    bool indexed_ = false;
};

// Reads the text into a copy of the element, which replaces it only when the whole text was taken: a
// reference that is not found must not turn the value into None.
void importElementText(const UProperty& property, uint8_t* element, std::string_view text) {
    const int64_t size = property.elementSize();
    if (size <= 0)
        return;
    // Rounds up to whole max_align_t units, which gives a buffer aligned for any ordinary type.
    // Where that unit is 16 bytes, a 20-byte element takes (20 + 15) / 16 = 2 units.
    const size_t words =
        (static_cast<size_t>(size) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    const auto scratch = std::make_unique<std::max_align_t[]>(words);
    void* copy = scratch.get();
    // The copy must be a live value before copyValue assigns to it, and it is destroyed below
    // whether or not the text was read.
    property.initValue(copy);
    property.copyValue(copy, element);
    if (property.importText(copy, text))
        property.copyValue(element, copy);
    property.destroyValue(copy);
}

// Applies "key=value" lines to actors, resolving object references through the shared targets. The
// names in never_ are skipped: importBrush sets Brush, and importT3D sets Level and Region itself,
// so the text's values for them must not get in.
class PropertyLines {
public:
    explicit PropertyLines(ReferenceTargets& targets)
        : targets_(targets), never_{Name("Name"), Name("Level"), Name("XLevel"), Name("Region"),
                                    Name("Brush")} {}

    void apply(UObject& actor, const std::string& line) {
        // Splits at the first '=', so the value may hold more of them, as in "Location=(X=1,Y=2)".
        // Lines without one, blank lines included, are ignored.
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            return;
        std::string_view key = trimT3D(std::string_view(line).substr(0, equals));
        const std::string_view value = trimT3D(std::string_view(line).substr(equals + 1));
        int32_t index = 0;
        if (const size_t open = key.find('('); open != std::string_view::npos) {
            // "Skins(2)" leaves "2)", whose parsing stops at the bracket and gives 2. "(-1)" gives
            // -1 and is refused by the range check below. A key without brackets means element 0.
            index = static_cast<int32_t>(parseT3DBits(trimT3D(key.substr(open + 1))));
            key = trimT3D(key.substr(0, open));
        }
        const Name name = Name::find(key);
        const UProperty* property = name.isNone() ? nullptr : actor.objectClass->findProperty(name);
        if (property == nullptr || index < 0 || index >= property->arrayDim)
            return;
        for (const Name& fixed : never_)
            if (property->name == fixed)
                return;
        uint8_t* element = actor.propertyValue(property->name, index);
        if (element == nullptr)
            return;
        if (property->kind == PropertyKind::Object) {
            // The name lookup comes first, because the text's path describes where the object was
            // exported, not where its new counterpart lives. A name that is not found, or whose
            // object the property does not accept, is left to the property's own text reader.
            UObject* target = targets_.find(referencedName(value));
            if (target != nullptr && acceptsReference(*property, target)) {
                std::memcpy(element, &target, sizeof target);
                return;
            }
        }
        importElementText(*property, element, value);
    }

private:
    ReferenceTargets& targets_;
    const Name never_[5];
};

// Replace mode: the text's level info and exact builder brush take slots 0 and 1 (else the level's own
// keep them), every other actor the level had is marked deleted, the created ones follow.
void replaceActors(ULevel& level, const std::vector<UObject*>& created, UClass* levelInfoClass,
                   UClass* brushClass) {
    // With created actors [light, info, brush] and an old list [A, B, C], the new list is [info,
    // brush, light], and A, B and C are marked deleted. Had the text no info, A would stay in slot
    // 0 unmarked.
    UObject* first = nullptr;
    UObject* second = nullptr;
    for (UObject* actor : created) {
        if (first == nullptr && levelInfoClass != nullptr && actor->isA(levelInfoClass))
            first = actor;
        // Compares the exact class, so an actor of a class derived from Brush cannot take the
        // builder brush's slot.
        if (second == nullptr && brushClass != nullptr && actor->objectClass == brushClass)
            second = actor;
    }
    if (first == nullptr && !level.actors.empty())
        first = level.actors[0];
    if (second == nullptr && level.actors.size() > 1)
        second = level.actors[1];
    for (UObject* actor : level.actors)
        if (actor != nullptr && actor != first && actor != second)
            actor->pendingKill = 1;
    // Both slots are filled even when an entry is null, so that the remaining actors start at
    // index 2.
    std::vector<UObject*> actors{first, second};
    for (UObject* actor : created)
        if (actor != first && actor != second)
            actors.push_back(actor);
    level.actors = std::move(actors);
}

} // namespace

std::vector<UObject*> importT3D(ULevel& level, std::string_view text, T3DImportMode mode) {
    UClass* actorClass = findClass("Engine.Actor");
    UClass* levelInfoClass = findClass("Engine.LevelInfo");
    UClass* brushClass = findClass("Engine.Brush");
    UObject* package = level.outermost();
    const std::vector<T3DActorBlock> blocks = parseT3DBlocks(text);

    std::vector<UObject*> created;
    // Runs parallel to `created`, as skipped blocks have no actor. The pointers stay valid because
    // `blocks` is const and outlives them.
    std::vector<const T3DActorBlock*> createdBlocks;
    NameMap names;
    for (const T3DActorBlock& block : blocks) {
        UClass* cls = block.actorClass;
        if (cls == nullptr || actorClass == nullptr || !cls->isChildOf(actorClass) ||
            (cls->classFlags & ClassFlags::Abstract) != 0)
            continue;
        if (mode == T3DImportMode::Merge && levelInfoClass != nullptr && cls->isChildOf(levelInfoClass))
            continue;
        UObject* actor = newImportedObject(cls, package);
        if (actor == nullptr)
            continue;
        // When two blocks share a name, the later one takes over the entry and references resolve
        // to it.
        names[foldedCopy(block.name)] = actor;
        if (block.hasBrush)
            importBrush(*actor, block, package, names);
        created.push_back(actor);
        createdBlocks.push_back(&block);
    }

    // Replace passes no level, so a reference cannot bind to one of the old actors that are about
    // to be marked deleted.
    ReferenceTargets targets(names, mode == T3DImportMode::Merge ? &level : nullptr);
    PropertyLines lines(targets);
    for (size_t i = 0; i < created.size(); ++i)
        for (const std::string& line : createdBlocks[i]->propertyLines)
            lines.apply(*created[i], line);

    if (mode == T3DImportMode::Merge)
        level.actors.insert(level.actors.end(), created.begin(), created.end());
    else
        replaceActors(level, created, levelInfoClass, brushClass);

    // Read only now, since in Replace mode replaceActors decides what is in slot 0.
    UObject* levelInfo = level.actors.empty() ? nullptr : level.actors.front();
    for (size_t i = 0; i < created.size(); ++i) {
        UObject& actor = *created[i];
        setScriptValueAt<UObject*>(actor, offsets::Actor::Level, levelInfo);
        setScriptValueAt<UObject*>(actor, offsets::Actor::Region, nullptr);
        // Comes after the property lines, which may change bStatic. Brushes of static actors get
        // no BSP of their own here.
        if (createdBlocks[i]->hasBrush && !scriptBoolAt(actor, offsets::Actor::bStatic))
            rebuildBrushBsp(&actor);
    }
    return created;
}

} // namespace hv
