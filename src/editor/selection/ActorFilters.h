#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace hv {

class UClass;
class UObject;

// The actor search's four fields; an empty one does not filter.
struct SearchFilter {
    std::string name;
    std::string className;
    std::string tag;
    std::string event;
};

// Each filter returns a new list in the input's order. Hidden means bHiddenEd is non-zero.
std::vector<UObject*> visibleActors(const std::vector<UObject*>& actors);
// Hidden actors whose class defaults do not hide them already.
std::vector<UObject*> hiddenActors(const std::vector<UObject*>& actors);
// Visible actors of exactly this class, not of its subclasses.
std::vector<UObject*> actorsOfClass(const std::vector<UObject*>& actors, const UClass* cls);
std::vector<UObject*> unselectedActors(const std::vector<UObject*>& actors,
                                       const std::unordered_set<UObject*>& selected, const UObject* excluded);
// Visible actors whose Location on axes i and j lies in the box of the two corners, edges included.
std::vector<UObject*> actorsInBox(const std::vector<UObject*>& actors, int i, int j, float a1, float b1,
                                  float a2, float b2);
std::vector<UObject*> findActors(const std::vector<UObject*>& actors, const SearchFilter& filter);

// Substring search comparing bytes after tolower.
bool containsNoCase(const std::string& text, const std::string& pattern);
bool actorMatchesSearch(const UObject& actor, const SearchFilter& filter);
// The next match after `current`, walking the list circularly so that `current` is tested last.
UObject* findNextActor(const std::vector<UObject*>& actors, const SearchFilter& filter, const UObject* current);

bool isHiddenInEditor(const UObject& actor);

} // namespace hv
