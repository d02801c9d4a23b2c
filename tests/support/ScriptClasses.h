#pragma once

// Script classes built in memory for tests, in place of compiled game data: every class that the offset
// tables bind (vm/offsets/OffsetTables.h), in the package its table names, declaring each property its table
// entry binds (optional ones included) with a plausible kind, and extending a plausible parent. Binding
// the offsets against them succeeds without a line, and native code can read and write the properties
// through the bound slots:
//
//     hv::test::buildScriptClasses();                              // every package
//     UObject* actor = hv::test::makeScriptObject("Engine.Actor", "Actor0");
//     bindEngineOffsets(resolver);
//     auto* location = reinterpret_cast<float*>(actor->propertyBlock + hv::offsets::Actor::Location);
//
// Kinds: a name starting "b" and a capital or digit is a bool; the kinds the engine code relies on
// (vectors, rotators, colours, object references, names, floats, bytes, strings, fixed arrays) are given
// per property in ScriptClassTables.cpp; the rest are ints. Structs "Vector" (X, Y, Z floats),
// "Rotator" (Pitch, Yaw, Roll ints), "Color" (R, G, B, A bytes), "Plane" (X, Y, Z, W floats), "Scale"
// (Scale vector, SheerRate float, SheerAxis byte), "PointRegion" (Zone object, iLeaf int, ZoneNumber byte)
// and "Coords" (Origin, XAxis, YAxis, ZAxis vectors) are declared in Core.Object, with the element
// structs of three fixed arrays of game classes: "ActorReference" (Actor object, RefCount int),
// "AllianceInfoEx" (AllianceName name, AllianceLevel and AgitationLevel floats, bPermanent bool) and
// "ParticleData" (bActive bool, LifeSpan float, initVel and Velocity vectors, DrawScale and ScaleGlow
// floats, Location vector).
//
// Everything made here lives until the object system is reset, like the objects of the object system.

#include <initializer_list>
#include <string_view>

namespace hv {
class UClass;
class UObject;
class UStruct;
} // namespace hv

namespace hv::test {

// Builds the classes of the named packages ("Engine", "Fire", "Extension", "RidAru", "Halvan",
// "HalvanText"; every one when the list is empty). A class whose parent lies in a package that is not
// built extends the nearest ancestor that is. Classes already built are kept; calling again with more
// packages adds theirs.
void buildScriptClasses(std::initializer_list<std::string_view> packages = {});

// Once until the reset: the resource factories registered, the Engine and Fire classes built and
// their offset slots bound, as texture code needs them.
void prepareEngineAndFireClasses();

// A built class by "Package.Class" or by bare name; throws std::logic_error when it was not built.
UClass* scriptClass(std::string_view name);
// One of the structs above.
UStruct* scriptStruct(std::string_view name);

// A registered object of the class (of the native type its class chain's factories give), named, in the
// package "Test", with its property block made from the class defaults.
UObject* makeScriptObject(std::string_view className, std::string_view objectName);

} // namespace hv::test
