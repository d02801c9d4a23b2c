#pragma once

#include <cstdint>

namespace hv {

// Bits of Poly::polyFlags and BspSurf::polyFlags that the geometry build reads or writes; the labels are
// those of the editor's surface panel.
namespace PolyFlags {
inline constexpr uint32_t Invisible = 0x00000001;
inline constexpr uint32_t Masked = 0x00000002;
inline constexpr uint32_t Translucent = 0x00000004;
inline constexpr uint32_t NotSolid = 0x00000008;
inline constexpr uint32_t Environment = 0x00000010;
inline constexpr uint32_t Semisolid = 0x00000020;
inline constexpr uint32_t Modulated = 0x00000040;
inline constexpr uint32_t FakeBackdrop = 0x00000080;
inline constexpr uint32_t TwoSided = 0x00000100;
inline constexpr uint32_t UPan = 0x00000200;
inline constexpr uint32_t VPan = 0x00000400;
inline constexpr uint32_t NoSmooth = 0x00000800;
inline constexpr uint32_t BigWavy = 0x00001000;
inline constexpr uint32_t SmallWavy = 0x00002000;
inline constexpr uint32_t Flat = 0x00004000;
inline constexpr uint32_t LightmapSizeLow = 0x00008000; // lightmap texel size selector, with LightmapSizeHigh
inline constexpr uint32_t NoMerge = 0x00010000;
inline constexpr uint32_t CloudWavy = 0x00020000;
inline constexpr uint32_t DirtyShadows = 0x00040000;
inline constexpr uint32_t BrightCorners = 0x00080000;
inline constexpr uint32_t SpecialLit = 0x00100000;
inline constexpr uint32_t Gouraud = 0x00200000;
inline constexpr uint32_t Unlit = 0x00400000;
inline constexpr uint32_t LightmapSizeHigh = 0x00800000;
inline constexpr uint32_t ZonePortal = 0x04000000;
inline constexpr uint32_t Mirrored = 0x08000000;
inline constexpr uint32_t CoplanarGrouped = 0x40000000; // transient: placed in a coplanar group
inline constexpr uint32_t SplitFragment = 0x80000000;   // transient: made by a split

inline constexpr uint32_t NotSolidOrSemisolid = NotSolid | Semisolid;
inline constexpr uint32_t SurfaceKeeps = 0x3CFFFFFF;    // the bits a surface made from a poly keeps
inline constexpr uint32_t NoTransient = 0x3FFFFFFF;     // a poly without both transient bits
inline constexpr uint32_t NoSplitMark = 0x7FFFFFFF;     // a poly without the split mark
inline constexpr uint32_t LightBuildSkips = 0x00400091; // Invisible, Environment, Fake backdrop, Unlit
} // namespace PolyFlags

// Bits of BspNode::nodeFlags.
namespace NodeFlags {
inline constexpr uint8_t NotSolid = 0x01;     // the surface is "Not solid"
inline constexpr uint8_t Masked = 0x02;       // the surface is "Masked"
inline constexpr uint8_t Passable = 0x04;     // the surface is "Invisible" or "Zone portal"
inline constexpr uint8_t NewThisStep = 0x20;  // added by the current CSG step, zone walk or mover placing
inline constexpr uint8_t CleanupKeeps = 0x1F; // the bits a node cleanup keeps
} // namespace NodeFlags

} // namespace hv
