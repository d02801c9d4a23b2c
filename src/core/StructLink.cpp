#include "core/ChainBounds.h"
#include "core/CodeChangeHooks.h"
#include "core/ObjectHooks.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"

#include <algorithm>

namespace hv {

namespace {

// How deep layouts nest through super structs and struct members. Beyond maxChainSteps a struct that is
// not laid out yet is treated like one being laid out. Each layout gives its step back on the way out,
// throwing or not, so the depth is 0 between layouts and the core's reset has nothing here to put back.
int linkDepth = 0;

int64_t roundUp(int64_t value, int64_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

int64_t clampSize(int64_t size) {
    return std::clamp<int64_t>(size, 0, maxValueSize);
}

bool inheritsProperties(const UStruct* s) {
    if (dynamic_cast<const UFunction*>(s))
        return false;
    return !dynamic_cast<const UState*>(s) || dynamic_cast<const UClass*>(s);
}

} // namespace

void UStruct::link() {
    if (linking_)
        return;
    linked = 1;
    linking_ = true;
    ++linkDepth;
    struct Unwind {
        UStruct* self;
        ~Unwind() {
            self->linking_ = false;
            --linkDepth;
            countNewLayout();
        }
    } unwind{this};

    layOutInherited();
    layOutOwn();
    size = clampSize(roundUp(size, alignment));
    destructibleProperties.clear();
    for (UProperty* property : properties) {
        if (property->needsDestruction())
            destructibleProperties.push_back(property);
    }
    propertyCache = PropertyCache();
    if (auto* function = dynamic_cast<UFunction*>(this))
        function->buildParameters();
}

void UStruct::layOutInherited() {
    properties.clear();
    size = 0;
    alignment = 1;
    UStruct* super = superStruct();
    if (!super || !inheritsProperties(this))
        return;
    preloadThroughHooks(super);
    if (!super->linked && linkDepth < maxChainSteps)
        super->link();
    // A super struct still being laid out (a cyclic chain) gives what it has so far, which is consistent.
    if (super != this)
        properties = super->properties;
    size = clampSize(super->size);
    alignment = std::max<int64_t>(super->alignment, 1);
}

void UStruct::layOutOwn() {
    for (UField* field : loadChildFields()) {
        auto* property = dynamic_cast<UProperty*>(field);
        if (!property || (property->layoutOwner_ && property->layoutOwner_ != this))
            continue;
        property->layoutOwner_ = this;
        prepareNestedStruct(property);
        int64_t a = property->alignment();
        property->offset = roundUp(size, a);
        size = clampSize(property->offset + property->totalSize().first);
        alignment = std::max(alignment, a);
        properties.push_back(property);
    }
    size = clampSize(size);
}

void UStruct::prepareNestedStruct(UProperty* property) {
    UProperty* member = property;
    for (int depth = 0; depth < maxChainSteps && member->kind == PropertyKind::FixedArray && member->inner;
         ++depth) {
        member = member->inner;
        preloadThroughHooks(member);
    }
    if (member->kind != PropertyKind::Struct || !member->structType)
        return;
    UStruct* nested = member->structType;
    preloadThroughHooks(nested);
    if (!nested->linked && linkDepth < maxChainSteps)
        nested->link();
    // A value cannot contain a struct whose layout is not final: the struct being laid out (a struct that
    // contains itself, directly or through others) or one nested too deep. The member then has no struct.
    if (nested->linking_ || !nested->linked)
        member->structType = nullptr;
}

} // namespace hv
