#pragma once

#include <cstdint>

namespace hv {

// Object flags (UObject::objectFlags): the bits the object system, the package code and the tools act on,
// and the combinations the tools give the objects they make. Packages store them per export.
namespace ObjectFlags {
inline constexpr uint32_t Transactional = 0x1; // a level's own objects: actors, brushes, models, polys
inline constexpr uint32_t Public = 0x4;        // seen outside its outer; declarations marked private lack it
inline constexpr uint32_t Transient = 0x4000;  // made at run time and never saved
inline constexpr uint32_t LoadForClient = 0x10000;
inline constexpr uint32_t LoadForServer = 0x20000;
inline constexpr uint32_t LoadForEdit = 0x40000;
inline constexpr uint32_t Standalone = 0x80000; // kept by its package even when nothing refers to it
inline constexpr uint32_t NotForClient = 0x100000;
inline constexpr uint32_t NotForServer = 0x200000;
inline constexpr uint32_t NotForEdit = 0x400000;
inline constexpr uint32_t HasStateFrame = 0x02000000; // the export's data begins with a state frame
inline constexpr uint32_t Native = 0x04000000;        // a class whose instances have a native layout

// The three bits that say where an export loads: everywhere when all are set.
inline constexpr uint32_t LoadEverywhere = LoadForClient | LoadForServer | LoadForEdit;
// Either bit: the export is created only while the object system is in editor mode.
inline constexpr uint32_t EditorOnly = NotForClient | NotForServer;

// New objects by default: packages, class default objects, compiled declarations, created records.
inline constexpr uint32_t Default = Public;
// What the tools give a level's objects: actors, brushes, models and their polys.
inline constexpr uint32_t LevelObject = LoadEverywhere | Transactional;
// A level's objects that only the editor loads: the builder brush, added brushes and their models.
inline constexpr uint32_t EditorOnlyLevelObject = LevelObject | EditorOnly;
// What the importers and the compiler give the objects a package is made to hold (textures, sounds,
// meshes, fonts, texts, classes, named conversation objects).
inline constexpr uint32_t Asset = Standalone | Public;
// The intrinsic classes of the object system.
inline constexpr uint32_t IntrinsicClass = Native | Public;
// The bits of an object's flags the package writer keeps by default (it adds Public).
inline constexpr uint32_t KeptBySave = Standalone | Transactional;
// The bits the level save keeps of the level package's own objects.
inline constexpr uint32_t KeptByLevelSave = Standalone | Public | Transactional;
} // namespace ObjectFlags

} // namespace hv
