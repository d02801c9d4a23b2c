#pragma once

namespace hv::tolerance {

// Every distance and length threshold of the geometry build, each with the comparison it is used in.

// fix: two vertices are one when every axis difference lies strictly inside ±this.
inline constexpr float duplicateVertex = 0.002f;
// calcNormal: a fan sum with a squared length below this gives no normal.
inline constexpr double minNormalSquaredLength = 1e-4;
// safeNormal and removeCollinears: below this squared length (double) a vector has no direction.
inline constexpr double minDirectionSquaredLength = 1e-8;
// splitWithPlane and splitWithPlaneFast: the half-width of the band that counts as on the plane.
inline constexpr float splitBand = 0.25f;
// splitWithPlanePrecise with its flag set.
inline constexpr float preciseSplitBand = 0.01f;
// removeCollinears: side normals whose components all differ by less than this are one line.
inline constexpr float collinearNormal = 1e-4f;
// Point pool: exact matches (surface base points) and near matches (node vertices).
inline constexpr float exactPoint = 0.002f;
inline constexpr float nearPoint = 0.015f;
// Vector pool: normals and texture axes.
inline constexpr float exactVector = 2e-5f;
inline constexpr float nearVector = 4e-4f;
// lineCheck: an end within this of a plane counts as on both sides.
inline constexpr float lineCheckPlane = 0.001f;
// optimizeGeometry: points closer than 0.25 are merged (squared distance strictly below this).
inline constexpr float mergePointSquared = 0.0625f;
// fixTJunctions: the distance band of a point from a plane and from an edge line.
inline constexpr float tJunctionBand = 0.25f;
// fixTJunctions: an edge whose side normal has no larger squared length is degenerate.
inline constexpr double degenerateSideSquared = 1.0000001e-6;
// fixTJunctions: a point on an edge's line lies on the edge when its squared distance from the edge's
// middle is at most the edge's squared length times this (0.501 edge lengths, squared).
inline constexpr float onEdgeFactor = 0.251001f;
// Half-size of a node's plane quad and of the starting cube of the bounds build.
inline constexpr float planeQuadHalfSize = 65536.0f;
inline constexpr float cubeHalfSize = 32768.0f;

} // namespace hv::tolerance
