/*
 * Turns the offset tables and the hand-written parent and kind tables into class and struct
 * objects held in one process-wide set. A build collects the table entries, makes the structs,
 * creates the class objects, gives them their properties and only then finishes them, since a
 * property may refer to a struct or class from an earlier step. Lookups and object creation read
 * the same set, so they need a build first. Forgetting the classes empties the built maps but
 * keeps the collected entries.
 */
#include "ScriptClasses.h"

#include "ClassBuilder.h"
#include "ScriptClassTables.h"
#include "TestReset.h"

#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "package/PropertyBlock.h"
#include "package/resources/ResourceFactories.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/OffsetTables.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace hv::test {

namespace {

// The package is copied, but the property names are views of the offset tables' text, which has to
// outlive the set.
struct ClassEntry {
    std::string package;
    std::vector<std::string_view> properties; // in table order
};

// The transparent comparator lets the maps be searched with a string_view without making a string.
// The class and struct pointers are not owned here.
struct ScriptClassSet {
    std::map<std::string, ClassEntry, std::less<>> entries; // by bare name
    std::map<std::string, UClass*, std::less<>> built;      // by bare name
    std::map<std::string, UStruct*, std::less<>> structs;
};

// Allocated on first use and never deleted, so no destructor empties the set while the program
// exits.
ScriptClassSet& classSet() {
    static auto* set = new ScriptClassSet;
    return *set;
}

// The classes of the offset tables with their properties, a class bound twice keeping the first package.
void collectEntries(ScriptClassSet& set) {
    if (!set.entries.empty())
        return;
    for (OffsetGroup group : {OffsetGroup::Engine, OffsetGroup::Fire, OffsetGroup::Extension,
                              OffsetGroup::RidAru, OffsetGroup::Game}) {
        // Properties attach to the class entry read last, so each table has to start with a class
        // before its first property.
        ClassEntry* current = nullptr;
        for (const OffsetEntry& entry : offsetTable(group)) {
            if (entry.kind == OffsetEntry::Kind::Class) {
                // "Engine.Actor" gives the package "Engine" and the key "Actor". Without a dot,
                // npos + 1 wraps to 0 and the whole name serves as both.
                size_t dot = entry.name.find('.');
                auto [it, added] = set.entries.try_emplace(std::string(entry.name.substr(dot + 1)));
                if (added)
                    it->second.package = std::string(entry.name.substr(0, dot));
                // A class met again adds its further properties to the same entry, and the search
                // below drops names it already has.
                current = &it->second;
                continue;
            }
            if (std::find(current->properties.begin(), current->properties.end(), entry.name) ==
                current->properties.end())
                current->properties.push_back(entry.name);
        }
    }
    // The hand-written tables may only name what the offset tables bind.
    for (const ScriptClassParent& parent : scriptClassParents())
        if (!set.entries.contains(parent.className))
            throw std::logic_error("script class set: no table entry for " + std::string(parent.className));
    // Checking the property as well as the class makes a misspelt row stop the build instead of
    // being silently ignored.
    for (const ScriptPropertyKind& kind : scriptPropertyKinds()) {
        auto found = set.entries.find(kind.className);
        if (found == set.entries.end() ||
            std::find(found->second.properties.begin(), found->second.properties.end(), kind.property) ==
                found->second.properties.end())
            throw std::logic_error("script class set: no table entry for " + std::string(kind.className) +
                                   "." + std::string(kind.property));
    }
}

// Runs again only after forgetScriptClasses has emptied the map. Vector is made first because
// Scale, Coords and ParticleData embed it.
void buildStructs(ScriptClassSet& set) {
    if (!set.structs.empty())
        return;
    UClass* object = makeObjectClass();
    UStruct* vector =
        StructBuilder("Vector", object).floatProperty("X").floatProperty("Y").floatProperty("Z").build();
    set.structs["Vector"] = vector;
    set.structs["Rotator"] =
        StructBuilder("Rotator", object).intProperty("Pitch").intProperty("Yaw").intProperty("Roll").build();
    set.structs["Color"] = StructBuilder("Color", object)
                               .byteProperty("R")
                               .byteProperty("G")
                               .byteProperty("B")
                               .byteProperty("A")
                               .build();
    set.structs["Plane"] = StructBuilder("Plane", object)
                               .floatProperty("X")
                               .floatProperty("Y")
                               .floatProperty("Z")
                               .floatProperty("W")
                               .build();
    set.structs["Scale"] = StructBuilder("Scale", object)
                               .structProperty("Scale", vector)
                               .floatProperty("SheerRate")
                               .byteProperty("SheerAxis")
                               .build();
    set.structs["PointRegion"] = StructBuilder("PointRegion", object)
                                     .objectProperty("Zone")
                                     .intProperty("iLeaf")
                                     .byteProperty("ZoneNumber")
                                     .build();
    set.structs["Coords"] = StructBuilder("Coords", object)
                                .structProperty("Origin", vector)
                                .structProperty("XAxis", vector)
                                .structProperty("YAxis", vector)
                                .structProperty("ZAxis", vector)
                                .build();
    // The element structs of the fixed arrays that game natives walk by member name.
    set.structs["ActorReference"] =
        StructBuilder("ActorReference", object).objectProperty("Actor").intProperty("RefCount").build();
    set.structs["AllianceInfoEx"] = StructBuilder("AllianceInfoEx", object)
                                        .nameProperty("AllianceName")
                                        .floatProperty("AllianceLevel")
                                        .floatProperty("AgitationLevel")
                                        .boolProperty("bPermanent")
                                        .build();
    set.structs["ParticleData"] = StructBuilder("ParticleData", object)
                                      .boolProperty("bActive")
                                      .floatProperty("LifeSpan")
                                      .structProperty("initVel", vector)
                                      .structProperty("Velocity", vector)
                                      .floatProperty("DrawScale")
                                      .floatProperty("ScaleGlow")
                                      .structProperty("Location", vector)
                                      .build();
}

// Must not be asked about Object, which needs no row of its own: makeClass returns before it gets
// here for that name.
std::string_view parentOf(std::string_view className) {
    for (const ScriptClassParent& parent : scriptClassParents())
        if (parent.className == className)
            return parent.parent;
    throw std::logic_error("script class set: no parent for " + std::string(className));
}

// Adds one property of the given kind text to the class under construction.
void addProperty(ScriptClassSet& set, ClassBuilder& builder, std::string_view name, std::string_view kind) {
    int32_t dim = 1;
    // For "byte[8]" the bracket is at 4, stoi reads "8]" as 8 and stops at the bracket, and the
    // kind shrinks to "byte". Without a bracket the dimension stays 1.
    if (size_t open = kind.find('['); open != std::string_view::npos) {
        dim = std::stoi(std::string(kind.substr(open + 1)));
        kind = kind.substr(0, open);
    }
    // "struct Vector" splits into the word "struct" and the target "Vector". A kind without a
    // space is all word, and its target is empty.
    std::string_view word = kind.substr(0, kind.find(' '));
    std::string_view target = kind.size() > word.size() ? kind.substr(word.size() + 1) : std::string_view();
    if (word == "byte")
        builder.byteProperty(name);
    else if (word == "int")
        builder.intProperty(name);
    else if (word == "bool")
        builder.boolProperty(name);
    else if (word == "float")
        builder.floatProperty(name);
    else if (word == "name")
        builder.nameProperty(name);
    else if (word == "str")
        builder.strProperty(name);
    else if (word == "class")
        builder.classProperty(name);
    else if (word == "array")
        builder.arrayProperty(name, makeProperty(PropertyKind::Byte));
    else if (word == "object") {
        // The class may be unnamed or in a package that is not built, and null is passed then. A
        // later call that builds the class does not revisit this property, so packages that refer
        // to each other are best requested together.
        auto found = set.built.find(target);
        builder.objectProperty(name, found == set.built.end() ? nullptr : found->second);
    } else if (word == "struct")
        builder.structProperty(name, set.structs.at(std::string(target)));
    else
        throw std::logic_error("script class set: unknown kind " + std::string(kind));
    // Applies to the property just added, so it has to follow the chain above.
    if (dim > 1)
        builder.dim(dim);
}

// Makes the class (its parent first) when its package is wanted; null otherwise.
UClass* makeClass(ScriptClassSet& set, const std::set<std::string, std::less<>>& packages,
                  std::string_view className, std::vector<ClassBuilder>& made) {
    if (className == "Object")
        return makeObjectClass();
    // Returning here adds no builder, so a class from an earlier call or an earlier branch of the
    // recursion does not get its properties twice.
    if (auto found = set.built.find(className); found != set.built.end())
        return found->second;
    const ClassEntry& entry = set.entries.at(std::string(className));
    UClass* parent = nullptr;
    // Ends at Object, which is always there.
    std::string_view up = parentOf(className);
    // Null means the ancestor's package is not wanted, so the walk tries the next one up. With
    // only Fire wanted, a Fire class climbs past each Engine ancestor, at the latest to Object.
    while (!(parent = makeClass(set, packages, up, made)))
        up = parentOf(up);
    // Tested after the walk, so wanted ancestors are made even when this class is not.
    if (!packages.contains(entry.package))
        return nullptr;
    // Added after the recursion has finished, because another emplace_back could move the builders
    // and leave this reference dangling. It also puts a parent ahead of its subclasses in the
    // list.
    ClassBuilder& builder = made.emplace_back(className, parent, package(entry.package));
    // Entered before the class has properties or is finished, which lets other classes refer to
    // it, even in a cycle.
    set.built.emplace(std::string(className), builder.get());
    return builder.get();
}

} // namespace

void buildScriptClasses(std::initializer_list<std::string_view> packages) {
    ScriptClassSet& set = classSet();
    collectEntries(set);
    buildStructs(set);
    std::set<std::string, std::less<>> wanted(packages.begin(), packages.end());
    // An empty request is widened to each package the tables name.
    if (wanted.empty())
        for (const auto& [name, entry] : set.entries)
            wanted.insert(entry.package);

    // Every class object first, so that object properties can name any class of the set.
    std::vector<ClassBuilder> made;
    for (const ScriptClassParent& parent : scriptClassParents())
        makeClass(set, wanted, parent.className, made);
    // The list holds only classes new in this call, so those kept from before are left alone.
    for (ClassBuilder& builder : made) {
        std::string_view className = builder.get()->name.str();
        for (std::string_view property : set.entries.at(std::string(className)).properties)
            addProperty(set, builder, property, expectedPropertyKind(className, property));
    }
    // A separate pass, in list order: all properties are declared before the first class is
    // finished, and parents are finished before their subclasses.
    for (ClassBuilder& builder : made)
        builder.build();
}

UClass* scriptClass(std::string_view name) {
    // "Engine.Actor" has its dot at 6, so the text from 7, "Actor", is looked up; a bare name is
    // taken from 0. The package part is not compared, so a wrong one still finds the class.
    std::string_view bare = name.substr(name.find('.') == std::string_view::npos ? 0 : name.find('.') + 1);
    // Object is never entered in the built map, so it is answered separately.
    if (bare == "Object")
        return makeObjectClass();
    const ScriptClassSet& set = classSet();
    auto found = set.built.find(bare);
    if (found == set.built.end())
        throw std::logic_error("script class not built: " + std::string(name));
    return found->second;
}

// Takes the bare name only, since no package is cut off: "Core.Vector" throws.
UStruct* scriptStruct(std::string_view name) {
    auto found = classSet().structs.find(name);
    if (found == classSet().structs.end())
        throw std::logic_error("no script struct " + std::string(name));
    return found->second;
}

UObject* makeScriptObject(std::string_view className, std::string_view objectName) {
    UClass* cls = scriptClass(className);
    // Ownership is given up here, and the caller must not delete the object. Its name, outer and
    // class are set before registration, and the class before initPropertyBlock, which receives
    // nothing but the object.
    UObject* object = constructNativeObject(cls).release();
    object->name = Name(objectName);
    object->outer = package("Test");
    object->objectClass = cls;
    registerObject(object);
    initPropertyBlock(*object);
    return object;
}

namespace {

// Set only by prepareEngineAndFireClasses; calling buildScriptClasses directly leaves it false.
bool enginePrepared = false;

} // namespace

// The classes must exist before the offsets are bound, as binding resolves against them. The flag
// is set last, so an exception on the way leaves the next call free to try again.
void prepareEngineAndFireClasses() {
    if (enginePrepared)
        return;
    registerEngineResources();
    registerMeshResources();
    buildScriptClasses({"Engine", "Fire"});
    ClassOffsetResolver resolver;
    bindEngineOffsets(resolver);
    bindFireOffsets(resolver);
    enginePrepared = true;
}

// Belongs with a reset of the object system, after which these pointers would dangle. Clearing the
// flag makes the next preparation build and bind anew.
void forgetScriptClasses() {
    classSet().built.clear();
    classSet().structs.clear();
    enginePrepared = false;
}

} // namespace hv::test
