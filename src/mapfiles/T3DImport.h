#pragma once

#include <string_view>
#include <vector>

namespace hv {

class ULevel;
class UObject;

// Merge: the actors join the level (paste); level-info blocks are skipped. Replace: the text's level info
// and builder brush take slots 0 and 1 and every other actor the level had is marked deleted (a map
// built from a T3D file).
enum class T3DImportMode { Merge, Replace };

// Creates the actors of the text's blocks in the level's package, with their property values, brush models
// and polygon lists, and puts them in the level's actor list. Blocks whose class is missing, abstract or
// not an actor class are skipped; property lines that name no property, lie outside its elements or do not
// read leave the value as the defaults made it. Nothing is reported: the caller counts the result, the
// created actors in block order.
std::vector<UObject*> importT3D(ULevel& level, std::string_view text, T3DImportMode mode);

} // namespace hv
