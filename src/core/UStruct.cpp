#include "core/UStruct.h"

#include "core/ChainBounds.h"
#include "core/ObjectHooks.h"
#include "core/UProperty.h"

#include <unordered_set>

namespace hv {

UStruct* UStruct::superStruct() const {
    return dynamic_cast<UStruct*>(superField);
}

UProperty* UStruct::findProperty(Name propertyName) const {
    PropertyCache& cache = propertyCache;
    if (cache.length != properties.size() || cache.storage != properties.data()) {
        cache.byName.clear();
        for (UProperty* property : properties)
            cache.byName[property->name] = property;
        cache.length = properties.size();
        cache.storage = properties.data();
    }
    auto found = cache.byName.find(propertyName);
    return found == cache.byName.end() ? nullptr : found->second;
}

std::vector<UField*> UStruct::childFields() const {
    std::vector<UField*> fields;
    std::unordered_set<const UField*> seen;
    for (UField* field = children; field && seen.insert(field).second; field = field->next)
        fields.push_back(field);
    return fields;
}

std::vector<UField*> UStruct::loadChildFields() const {
    std::vector<UField*> fields;
    std::unordered_set<const UField*> seen;
    for (UField* field = children; field && seen.insert(field).second; field = field->next) {
        preloadThroughHooks(field);
        fields.push_back(field);
    }
    return fields;
}

std::vector<UProperty*> UStruct::collectProperties() const {
    std::vector<UProperty*> found;
    const UStruct* level = this;
    for (int step = 0; level && step < maxChainSteps; ++step, level = level->superStruct()) {
        for (UField* field : level->childFields()) {
            if (auto* property = dynamic_cast<UProperty*>(field))
                found.push_back(property);
        }
    }
    return found;
}

bool UStruct::isChildOf(const UStruct* other) const {
    const UStruct* level = this;
    for (int step = 0; level && step < maxChainSteps; ++step, level = level->superStruct()) {
        if (level == other)
            return true;
    }
    return false;
}

void UStruct::ensureLinked() {
    if (!linked)
        link();
}

} // namespace hv
