/*
 * Compares class layouts from before and after a recompile and moves live objects from their old
 * property blocks to new ones. The blocker check only reads and reports; the migration itself
 * returns warnings and cannot refuse, so the check has to come first. Both rely on a snapshot for
 * each compiled class and look it up with at(), which throws if one is absent. The comparisons
 * walk nested structs and containers under one depth limit, and a chain that goes beyond it counts
 * as different. Instances of a class whose layout compares equal keep their blocks.
 */
#include "editor/scripts/ObjectMigration.h"

#include "core/AsciiCase.h"
#include "core/ChainBounds.h"
#include "core/ObjectFlags.h"
#include "core/UProperty.h"
#include "package/ObjectSystem.h"
#include "package/PropertyBlock.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetTables.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <unordered_map>

namespace hv::editor {

namespace {

// Declared ahead because the comparisons form a ring: sameStruct calls sameProperties, which calls
// sameSlot, which comes back here for struct members.
bool sameStruct(const UStruct* a, const UStruct* b, int depth);

// The same value shape at the same place: what a copy of one over the other relies on.
bool sameSlot(const UProperty* a, const UProperty* b, int depth) {
    if (a->name != b->name || a->offset != b->offset || a->kind != b->kind ||
        a->elementSize() != b->elementSize() || a->arrayDim != b->arrayDim)
        return false;
    // Equal size does not prove equal members: an int followed by a float can take as much room as
    // a float followed by an int. The struct is therefore compared member by member, one level
    // deeper.
    if (a->kind == PropertyKind::Struct)
        return sameStruct(a->structType, b->structType, depth + 1);
    return true;
}

// Compares position by position, so the same properties in another order are different. The depth
// limit ends the walk if structs nest without end.
bool sameProperties(const std::vector<UProperty*>& a, const std::vector<UProperty*>& b, int depth) {
    if (a.size() != b.size() || depth > maxChainSteps)
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!sameSlot(a[i], b[i], depth))
            return false;
    }
    return true;
}

bool sameStruct(const UStruct* a, const UStruct* b, int depth) {
    if (!a || !b)
        return false;
    // The same struct object needs no walk. A missing struct matches nothing, not even another
    // missing one.
    return a == b || (a->size == b->size && sameProperties(a->properties, b->properties, depth));
}

// Every object the old reference could hold must also fit the new one. If Light derives from
// Actor, a Light reference may become an Actor reference, but not the reverse. Without a new class
// there is no restriction; without an old one the stored object could be of any class, so a
// restricted new reference is refused.
bool referenceNarrowsSafely(const UClass* oldClass, const UClass* newClass) {
    if (!newClass)
        return true;
    return oldClass && oldClass->isChildOf(newClass);
}

// Follows both element chains in step; the continue statements go to the next round of the loop
// and raise the depth. An array of int against an array of float passes the first round as two
// arrays and fails in the second, where the inner kinds differ.
bool compatibleAt(const UProperty* a, const UProperty* b, int depth) {
    for (; depth <= maxChainSteps; ++depth) {
        if (!a || !b || a->kind != b->kind || a->elementSize() != b->elementSize())
            return false;
        switch (a->kind) {
        case PropertyKind::Array:
        case PropertyKind::FixedArray:
            a = a->inner;
            b = b->inner;
            continue;
        case PropertyKind::Map:
            // A map has two element types: this call checks the value side, and the loop goes on
            // with the inner side.
            if (!compatibleAt(a->valueProperty, b->valueProperty, depth + 1))
                return false;
            a = a->inner;
            b = b->inner;
            continue;
        case PropertyKind::Struct:
            return sameStruct(a->structType, b->structType, depth + 1);
        case PropertyKind::Object:
            return referenceNarrowsSafely(a->propertyClass, b->propertyClass);
        case PropertyKind::Class:
            return referenceNarrowsSafely(a->propertyClass, b->propertyClass) &&
                   referenceNarrowsSafely(a->metaClass, b->metaClass);
        default:
            return true;
        }
    }
    return false;
}

// Scans to the end so that the last match wins, which relies on lists that put inherited
// properties before own ones.
const UProperty* propertyNamed(const std::vector<UProperty*>& list, Name name) {
    const UProperty* found = nullptr;
    for (const UProperty* property : list) {
        if (property->name == name)
            found = property; // an own property hides an inherited one of its name
    }
    return found;
}

bool layoutChanged(const UClass* cls, const ClassSnapshot& snapshot) {
    return !sameLayout(snapshot.properties, snapshot.size, cls->properties, cls->size);
}

// The offset-table entries of the compiled classes: each class line with its property lines.
std::vector<OffsetEntry> compiledEntries(const std::vector<UClass*>& compiled, std::vector<UClass*>* owners) {
    std::vector<OffsetEntry> entries;
    for (OffsetGroup group :
         {OffsetGroup::Engine, OffsetGroup::Fire, OffsetGroup::Extension, OffsetGroup::RidAru, OffsetGroup::Game}) {
        UClass* current = nullptr;
        for (const OffsetEntry& entry : offsetTable(group)) {
            if (entry.kind == OffsetEntry::Kind::Class) {
                const auto found = std::find_if(compiled.begin(), compiled.end(), [&](const UClass* cls) {
                    return equalsIgnoreCase(cls->pathName(), entry.name);
                });
                current = found == compiled.end() ? nullptr : *found;
            }
            if (!current)
                continue;
            entries.push_back(entry);
            if (owners)
                owners->push_back(current);
        }
    }
    return entries;
}

} // namespace

bool propertiesCompatible(const UProperty* oldProperty, const UProperty* newProperty) {
    return compatibleAt(oldProperty, newProperty, 0);
}

bool sameLayout(const std::vector<UProperty*>& a, int64_t sizeA, const std::vector<UProperty*>& b, int64_t sizeB) {
    return sizeA == sizeB && sameProperties(a, b, 0);
}

std::vector<std::string> migrationBlockers(const std::vector<UClass*>& compiled, const ClassSnapshots& snapshots) {
    std::vector<std::string> errors;
    for (UClass* cls : compiled) {
        if (!layoutChanged(cls, snapshots.at(cls)))
            continue;
        for (UObject* object : allObjects()) {
            auto* sub = dynamic_cast<UClass*>(object);
            // Subclasses lay out the inherited properties too, so one left out of the compile
            // would keep offsets that belong to the old parent layout.
            if (!sub || sub == cls || sub->pendingKill || !sub->isChildOf(cls) ||
                std::find(compiled.begin(), compiled.end(), sub) != compiled.end())
                continue;
            errors.push_back("Error, class " + cls->name.str() + " changed layout but its subclass " +
                             sub->name.str() + " was not recompiled");
        }
    }
    // Native code reads these through the offsets bound at start-up: they may move, but not go or change.
    std::vector<UClass*> owners;
    const std::vector<OffsetEntry> entries = compiledEntries(compiled, &owners);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Only property lines with a slot that is already bound matter here; through the others
        // native code reads nothing yet.
        if (entries[i].kind == OffsetEntry::Kind::Class || !entries[i].slot || !isOffsetBound(*entries[i].slot))
            continue;
        const Name name = Name::find(entries[i].name);
        const UProperty* before = name.isNone() ? nullptr : propertyNamed(snapshots.at(owners[i]).properties, name);
        if (!before)
            continue;
        const UProperty* now = owners[i]->findProperty(name);
        // The offset is left out of the test on purpose, since migrateObjects binds the slots
        // again. A property that moves from 40 to 48 passes; one that turns from int to float is
        // refused even at the same size.
        const bool kept = now && now->kind == before->kind && now->elementSize() == before->elementSize() &&
                          now->arrayDim == before->arrayDim &&
                          (now->kind != PropertyKind::Struct || sameStruct(before->structType, now->structType, 0));
        if (!kept)
            errors.push_back("Error, class " + owners[i]->name.str() + ": property " + std::string(entries[i].name) +
                             " is read by native code and was removed or changed");
    }
    return errors;
}

std::vector<std::string> migrateObjects(const std::vector<UClass*>& compiled, const std::set<UClass*>& marked,
                                        ClassSnapshots& snapshots) {
    // Objects are grouped by their exact class in one pass. The class's current default object is
    // left out, as it is the source of the new values. Since the loop below visits the compiled
    // classes, an object moves only if its class is both marked and compiled.
    std::unordered_map<UClass*, std::vector<UObject*>> instances;
    for (UObject* object : allObjects()) {
        if (!object || object->pendingKill || !object->propertyBlock || !object->objectClass ||
            !marked.contains(object->objectClass) || object->objectClass->defaultObject.get() == object)
            continue;
        instances[object->objectClass].push_back(object);
    }
    std::vector<std::string> warnings;
    for (UClass* cls : compiled) {
        ClassSnapshot& snapshot = snapshots.at(cls);
        // The old default object's values go with the layout they were made in.
        if (UObject* old = snapshot.defaultObject; old && old != cls->defaultObject.get() && old->propertyBlock) {
            for (const UProperty* property : snapshot.destructibleProperties) {
                // A property that does not lie wholly inside the old block is skipped, as
                // destroying it would touch memory beyond the block.
                if (property->offset >= 0 && property->offset + property->totalSize().first <= old->propertyBlockSize)
                    property->destroyValues(old->propertyBlock + property->offset);
            }
            delete[] std::exchange(old->propertyBlock, nullptr);
            old->propertyBlockSize = 0;
        }
        // Comes after the release of the old defaults, which has to happen even when the layout is
        // unchanged.
        if (!layoutChanged(cls, snapshot))
            continue;
        if (cls->objectFlags & ObjectFlags::Native)
            warnings.push_back("Warning, native class " + cls->name.str() + " size mismatch (script " +
                               std::to_string(cls->size) + ", was " + std::to_string(snapshot.size) + ")");
        // A later property overwrites an earlier one of the same name, so the own property wins
        // here as in propertyNamed.
        std::unordered_map<Name, const UProperty*> oldByName;
        for (const UProperty* property : snapshot.properties)
            oldByName[property->name] = property;
        const UObject* defaults = cls->defaultObject.get();
        for (UObject* object : instances[cls]) {
            // From here this function owns the old block: it stays alive as the source of the
            // copies and is freed after them.
            uint8_t* oldBlock = std::exchange(object->propertyBlock, nullptr);
            const int64_t oldSize = std::exchange(object->propertyBlockSize, 0);
            object->allocatePropertyBlock(cls->size);
            // The order builds up the values: initialised block, then class defaults, then the
            // surviving old values on top. A property that is new or has become incompatible thus
            // keeps its default.
            cls->initStruct(object->propertyBlock);
            if (defaults && defaults->propertyBlock && defaults->propertyBlockSize >= cls->size)
                cls->copyStruct(object->propertyBlock, defaults->propertyBlock);
            for (const UProperty* property : cls->properties) {
                const auto old = oldByName.find(property->name);
                if (old == oldByName.end() || !propertiesCompatible(old->second, property))
                    continue;
                const int64_t elementSize = property->elementSize();
                // The shorter array sets the count: from 4 elements to 2 the first two survive,
                // from 2 to 4 the last two keep their defaults.
                const int32_t count = std::min(old->second->arrayDim, property->arrayDim);
                for (int32_t j = 0; j < count; ++j) {
                    // One element size serves both sides because compatible properties have equal
                    // sizes. With an old offset of 16 and 4-byte elements, element 2 is read at
                    // 24.
                    const int64_t from = old->second->offset + j * elementSize;
                    const int64_t to = property->offset + j * elementSize;
                    if (from < 0 || from + elementSize > oldSize || to < 0 || to + elementSize > object->propertyBlockSize)
                        break;
                    property->copyValue(object->propertyBlock + to, oldBlock + from);
                }
            }
            // The old values are destroyed only after copying, and at the snapshot's offsets,
            // because the old block still has the old layout.
            for (const UProperty* property : snapshot.destructibleProperties) {
                if (property->offset >= 0 && property->offset + property->totalSize().first <= oldSize)
                    property->destroyValues(oldBlock + property->offset);
            }
            delete[] oldBlock;
            syncBuiltinProperties(*object);
        }
    }
    // Natives read the moved properties through their slots: those of the compiled classes are bound anew.
    std::vector<OffsetEntry> entries = compiledEntries(compiled, nullptr);
    ClassOffsetResolver resolver;
    bindOffsetTable(entries, resolver);
    return warnings;
}

} // namespace hv::editor
