#pragma once

#include <string>
#include <vector>

namespace hv {

class UObject;
class UPolys;

// T3D text of actors and polygon lists. Every line ends with CR LF.

// "Begin Map", one actor block per actor in list order (null entries left out), "End Map".
std::string exportT3DMap(const std::vector<UObject*>& actors);

// Appends the actor's block: its class and name, then each property element that differs from the class
// defaults, a brush model's polygons just before the property that holds it.
void exportT3DActor(std::string& text, const UObject& actor);

// The polygon list: "Begin PolyList", each polygon with its attributes, frame and vertices, "End PolyList".
std::string exportPolyList(const UPolys& polys);

} // namespace hv
