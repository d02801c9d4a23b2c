#pragma once

#include "core/Vector.h"

#include <functional>
#include <string>
#include <vector>

namespace hv {
class UClass;
class UObject;
} // namespace hv

namespace hv::editor {

class Document;

// Runs one command line chosen from a menu.
using MenuCommand = std::function<void(const std::string& line)>;

// The point as the arguments of a "here" command line: " %g %g %g".
std::string hereArguments(const Vector& here);

// One class per distinct class name among the actors, sorted by name; where classes of two packages share
// a name, the class of the last such actor.
std::vector<const UClass*> actorClassesByName(const std::vector<UObject*>& actors);

// The first line of the selection context menu: the context actor's name, or the count of selected actors
// when there are several.
std::string contextHeading(const Document& document);

// The items of the "Select All of Class" submenu: "selectclass" with each listed class's path name.
void selectAllOfClassItems(const std::vector<UObject*>& actors, const MenuCommand& command);

// The "here" items: adding the chosen class (when it is a placeable actor class), a light, a player start
// and a path node at the point, and pasting there.
void addHereItems(const Vector& here, const UClass* currentClass, const UClass* actorClass,
                  const MenuCommand& command);

// The selection context menu: the context actor's block when there is a live one, then the "here" items,
// "Select All" and "Show All Actors".
void actorContextMenu(const Document& document, const Vector& here, const UClass* currentClass,
                      const MenuCommand& command);

} // namespace hv::editor
