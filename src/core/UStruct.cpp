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

namespace {

// How many distinct fields the chain from `first` holds, counting up to the first repeat. Found by
// Floyd's cycle search over the links themselves, so walking a chain costs no allocation.
size_t distinctChainLength(const UField* first) {
    const UField* slow = first;
    const UField* fast = first;
    while (fast && fast->next) {
        slow = slow->next;
        fast = fast->next->next;
        if (slow == fast)
            break;
    }
    if (!fast || !fast->next) {
        size_t length = 0;
        for (const UField* field = first; field; field = field->next)
            ++length;
        return length;
    }
    // The chain runs into a loop: the fields before the loop's first field, then the loop once.
    size_t before = 0;
    for (slow = first; slow != fast; slow = slow->next, fast = fast->next)
        ++before;
    size_t loop = 1;
    for (const UField* field = slow->next; field != slow; field = field->next)
        ++loop;
    return before + loop;
}

} // namespace

std::vector<UField*> UStruct::childFields() const {
    std::vector<UField*> fields;
    const size_t length = distinctChainLength(children);
    fields.reserve(length);
    UField* field = children;
    for (size_t i = 0; i < length; ++i, field = field->next)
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
    // Sized first: the list is asked for per struct value when defaults are read or written.
    size_t fields = 0;
    const UStruct* level = this;
    for (int step = 0; level && step < maxChainSteps; ++step, level = level->superStruct())
        fields += distinctChainLength(level->children);
    std::vector<UProperty*> found;
    found.reserve(fields);
    level = this;
    for (int step = 0; level && step < maxChainSteps; ++step, level = level->superStruct()) {
        UField* field = level->children;
        for (size_t i = distinctChainLength(field); i > 0; --i, field = field->next) {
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
