/*
 * Lets a compile run on existing classes be undone. A snapshot copies a class's fields and lists
 * the live objects beneath it; the reset then marks those objects deleted and empties the class
 * for the compiler. After a failure, the objects the attempt made are discarded first and the
 * snapshot is put back afterwards. The sub-objects must be collected before the reset, which walks
 * that list, and the copied pointers are shallow, so the objects behind them have to survive until
 * the restore.
 */
#include "editor/scripts/ClassSnapshot.h"

#include "core/ChainBounds.h"
#include "core/CodeChangeHooks.h"
#include "core/UTextBuffer.h"
#include "package/ObjectSystem.h"
#include "vm/CodeGeneration.h"

#include <algorithm>

namespace hv::editor {

namespace {

bool hasOuterIn(const UObject* object, const std::set<UClass*>& classes) {
    int steps = 0;
    for (const UObject* outer = object->outer; outer && steps < maxChainSteps; outer = outer->outer, ++steps) {
        // The const_cast only matches the key type of the set; the class is not changed.
        if (const auto* cls = dynamic_cast<const UClass*>(outer); cls && classes.contains(const_cast<UClass*>(cls)))
            return true;
    }
    return false;
}

// The layout goes first, so that the name lookup is rebuilt over an empty list.
void emptyLayout(UClass& cls) {
    cls.properties.clear();
    cls.findProperty(Name());
}

} // namespace

// The default object is noted by plain pointer and still belongs to the class at this stage.
// subObjects stays empty until collectSubObjects fills it.
ClassSnapshot takeSnapshot(const UClass& cls) {
    ClassSnapshot s;
    s.superField = cls.superField;
    s.next = cls.next;
    s.scriptText = cls.scriptText;
    s.children = cls.children;
    s.declaredName = cls.declaredName;
    s.line = cls.line;
    s.textPos = cls.textPos;
    s.code = cls.code;
    s.properties = cls.properties;
    s.destructibleProperties = cls.destructibleProperties;
    s.size = cls.size;
    s.alignment = cls.alignment;
    s.linked = cls.linked;
    s.probeMask = cls.probeMask;
    s.ignoreMask = cls.ignoreMask;
    s.labelTableOffset = cls.labelTableOffset;
    s.stateFlags = cls.stateFlags;
    s.stateFunctions = cls.functions;
    s.classFlags = cls.classFlags;
    s.guid = cls.guid;
    s.dependencies = cls.dependencies;
    s.packageImports = cls.packageImports;
    s.classWithin = cls.classWithin;
    s.configName = cls.configName;
    s.defaultObject = cls.defaultObject.get();
    s.classFunctions = cls.classFunctions;
    s.states = cls.states;
    s.objectFlags = cls.objectFlags;
    return s;
}

void collectSubObjects(ClassSnapshots& snapshots, const std::set<UClass*>& marked) {
    for (UObject* object : allObjects()) {
        // Objects already deleted are left out, so a later restore does not bring them back to
        // life.
        if (!object || object->pendingKill)
            continue;
        int steps = 0;
        for (UObject* outer = object->outer; outer && steps < maxChainSteps; outer = outer->outer, ++steps) {
            auto* cls = dynamic_cast<UClass*>(outer);
            if (!cls || !marked.contains(cls))
                continue;
            if (auto found = snapshots.find(cls); found != snapshots.end())
                found->second.subObjects.push_back(object);
            // Stops at the nearest marked class even when it has no snapshot, so an object is
            // listed at most once and not revived twice.
            break;
        }
    }
}

void resetForCompiling(UClass& cls, ClassSnapshot& snapshot) {
    for (UObject* object : snapshot.subObjects)
        markObjectDeleted(object);
    // release() gives up ownership without destroying the object, which the snapshot still needs
    // for a restore. If the class holds a different default object, it is left alone.
    if (cls.defaultObject.get() == snapshot.defaultObject)
        markObjectDeleted(cls.defaultObject.release());
    emptyLayout(cls);
    cls.destructibleProperties.clear();
    cls.linked = 0;
    cls.size = 0;
    // An empty layout starts at size 0 with alignment 1, the same values a fresh ClassSnapshot
    // has.
    cls.alignment = 1;
    cls.classFunctions.clear();
    cls.states.clear();
    cls.functions.clear();
    vm::functionTablesChanged();
    countNewLayout();
}

void discardNewObjects(size_t watermark, std::set<UClass*> classes, const std::vector<UObject*>& packages) {
    const std::vector<UObject*>& objects = allObjects();
    // The classes are gathered in a pass of their own because the second pass tests each object
    // against the full set, and an object may come before its class in the list. The set is taken
    // by value since it grows here.
    for (size_t i = watermark; i < objects.size(); ++i) {
        auto* cls = dynamic_cast<UClass*>(objects[i]);
        if (cls && std::find(packages.begin(), packages.end(), cls->outer) != packages.end())
            classes.insert(cls);
    }
    for (size_t i = watermark; i < objects.size(); ++i) {
        UObject* object = objects[i];
        if (!object || object->pendingKill)
            continue;
        auto* cls = dynamic_cast<UClass*>(object);
        // A default object need not have the class in its outer chain, so it is recognised by its
        // class and its name prefix: "Default__Lamp" of class Lamp is caught, while another
        // instance of Lamp is not caught by this test.
        const bool defaultOfClass = object->objectClass && classes.contains(object->objectClass) &&
                                    object->name.str().starts_with("Default__");
        if (hasOuterIn(object, classes) || (cls && classes.contains(cls)) || defaultOfClass) {
            // Its values were laid out by its class as the attempt left it, so they go before the class is
            // put back.
            object->freePropertyBlock();
            markObjectDeleted(object);
        }
    }
}

void restoreSnapshot(UClass& cls, ClassSnapshot& s) {
    emptyLayout(cls);
    // Equal pointers mean the class still holds its original default object, so there is no
    // ownership to move.
    if (cls.defaultObject.get() != s.defaultObject) {
        // A default object the attempt made stays in the object list, which owns it from here.
        if (cls.defaultObject)
            cls.defaultObject->freePropertyBlock();
        // The attempt's object is released before the old one is put in; a reset() alone would
        // destroy it while the object list still refers to it.
        markObjectDeleted(cls.defaultObject.release());
        cls.defaultObject.reset(s.defaultObject);
    }
    cls.superField = s.superField;
    cls.next = s.next;
    cls.scriptText = s.scriptText;
    cls.children = s.children;
    cls.declaredName = s.declaredName;
    cls.line = s.line;
    cls.textPos = s.textPos;
    cls.code = s.code;
    cls.properties = s.properties;
    cls.destructibleProperties = s.destructibleProperties;
    cls.size = s.size;
    cls.alignment = s.alignment;
    cls.linked = s.linked;
    cls.probeMask = s.probeMask;
    cls.ignoreMask = s.ignoreMask;
    cls.labelTableOffset = s.labelTableOffset;
    cls.stateFlags = s.stateFlags;
    cls.functions = s.stateFunctions;
    cls.classFlags = s.classFlags;
    cls.guid = s.guid;
    cls.dependencies = s.dependencies;
    cls.packageImports = s.packageImports;
    cls.classWithin = s.classWithin;
    cls.configName = s.configName;
    cls.classFunctions = s.classFunctions;
    cls.states = s.states;
    // The tables and the layout have changed again, so the same two notices as in
    // resetForCompiling are given, here once the old contents are back.
    vm::functionTablesChanged();
    countNewLayout();
    cls.objectFlags = s.objectFlags;
    // Undoes the marking done by the reset. Each object listed was alive when collected, so
    // clearing the flag gives back its earlier state.
    for (UObject* object : s.subObjects)
        object->pendingKill = 0;
    if (s.defaultObject)
        s.defaultObject->pendingKill = 0;
}

} // namespace hv::editor
