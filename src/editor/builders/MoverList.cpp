#include "editor/builders/BuilderPanel.h"

#include "core/UClass.h"
#include "editor/level/Document.h"
#include "package/ClassLookup.h"

#include <algorithm>
#include <unordered_set>

namespace hv::editor {

std::vector<UClass*> concreteSubclasses(const std::map<UClass*, std::vector<UClass*>>& tree, UClass* root) {
    std::vector<UClass*> found;
    if (root == nullptr)
        return found;
    // An explicit stack: each class pushes its children in stored order, so the last child comes next.
    // A class is visited once, even should broken super links make a loop.
    std::vector<UClass*> stack{root};
    std::unordered_set<UClass*> seen;
    while (!stack.empty()) {
        UClass* cls = stack.back();
        stack.pop_back();
        if (!seen.insert(cls).second)
            continue;
        if ((cls->classFlags & ClassFlags::Abstract) == 0)
            found.push_back(cls);
        const auto children = tree.find(cls);
        if (children != tree.end())
            stack.insert(stack.end(), children->second.begin(), children->second.end());
    }
    // std::string compares its bytes as unsigned, the shorter first when one is a prefix of the other.
    std::sort(found.begin(), found.end(),
              [](const UClass* a, const UClass* b) { return a->name.str() < b->name.str(); });
    return found;
}

std::vector<UClass*> BuilderPanel::moverList() const {
    return concreteSubclasses(document_.classTree(), findClass("Engine.Mover"));
}

} // namespace hv::editor
