// The item driver of render iterators: the iterator's set-up, then one placed proxy per item.
#include "natives/particles/RenderItems.h"
#include "natives/particles/Particles.h"
#include "natives/particles/RenderItemParts.h"

#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "vm/calls/ScriptCall.h"
#include "world/World.h"

namespace hv {

namespace {

using namespace renderitems;

// A frame draws no more items than this, whatever MaxItems says: a script int can ask for 2^31 - 1.
constexpr int32_t maxItemsPerCall = 65536;

const Name nameInit("Init");
const Name nameObserver("Observer");
const Name nameIndex("Index");
const Name nameMaxItems("MaxItems");
const Name nameProxy("proxy");
const Name nameParticleIterator("ParticleIterator");
const Name nameLaserIterator("LaserIterator");

void setRenderInterface(UObject& actor, UObject* iterator) {
    setScriptValueAt<UObject*>(actor, offsets::Actor::RenderInterface, iterator);
}

// The actor's iterator after the set-up: a deleted one dropped, one whose class was cleared deleted, a
// missing one made from the class. Null when the actor has none.
UObject* renderIterator(UObject& actor) {
    UObject* iterator = scriptValueAt<UObject*>(actor, offsets::Actor::RenderInterface);
    auto* cls = dynamic_cast<UClass*>(scriptValueAt<UObject*>(actor, offsets::Actor::RenderIteratorClass));
    if (iterator && iterator->pendingKill) {
        setRenderInterface(actor, nullptr);
        iterator = nullptr;
    }
    if (iterator && cls == nullptr) {
        markObjectDeleted(iterator);
        setRenderInterface(actor, nullptr);
        return nullptr;
    }
    if (iterator == nullptr && cls != nullptr) {
        iterator = newObject(cls, &actor, Name(), ObjectFlags::Transient);
        setRenderInterface(actor, iterator);
    }
    return iterator;
}

// A live particle's proxy takes its scale and glow and moves to it; a particle the proxy cannot be put
// at goes out. What to draw: the proxy when it moved, else `fallback`.
UObject* placeParticle(World& world, UObject& iterator, int32_t index, UObject* fallback) {
    UObject* proxy = particles::proxy(iterator);
    const StructArrayBinding& list = particles::binding(iterator);
    if (proxy == nullptr || index < 0 || index >= list.count() || list.read<uint32_t>(iterator, index, "bActive") == 0)
        return fallback;
    setScriptValueAt<float>(*proxy, offsets::Actor::DrawScale, list.read<float>(iterator, index, "DrawScale"));
    setScriptValueAt<float>(*proxy, offsets::Actor::ScaleGlow, list.read<float>(iterator, index, "ScaleGlow"));
    if (world.farMoveActor(proxy, list.read<Vector>(iterator, index, "Location"), false, false))
        return proxy;
    particles::retire(iterator, list, index);
    return fallback;
}

int32_t nextIndex(int32_t index) {
    return static_cast<int32_t>(static_cast<uint32_t>(index) + 1u);
}

} // namespace

bool forEachRenderItem(World& world, UObject* actor, const std::function<void(UObject*)>& draw) {
    if (actor == nullptr)
        return false;
    UObject* iterator = renderIterator(*actor);
    if (iterator == nullptr)
        return false;

    UObject* player = world.player();
    vm::ScriptCall init;
    init.prepareEvent(iterator, nameInit);
    if (init.isValid()) {
        init.pushObject(player);
        init.invoke();
    }
    setNamedValue<UObject*>(*iterator, nameObserver, player);

    setNamedValue<int32_t>(*iterator, nameIndex, 0);
    if (namedValue<int32_t>(*iterator, nameMaxItems) < 1)
        return true;
    const bool particleItems = iterator->isA(nameParticleIterator);
    const bool laserItems = !particleItems && iterator->isA(nameLaserIterator);
    for (int32_t drawn = 1;; ++drawn) {
        const int32_t index = namedValue<int32_t>(*iterator, nameIndex);
        UObject* target = iterator->outer;
        if (particleItems) {
            target = placeParticle(world, *iterator, index, target);
        } else if (laserItems) {
            if (UObject* proxy = namedValue<UObject*>(*iterator, nameProxy)) {
                placeLaserItem(world, *iterator, *proxy, index);
                target = proxy;
            }
        }
        draw(target);
        setNamedValue<int32_t>(*iterator, nameIndex, nextIndex(namedValue<int32_t>(*iterator, nameIndex)));
        if (namedValue<int32_t>(*iterator, nameIndex) >= namedValue<int32_t>(*iterator, nameMaxItems) ||
            drawn >= maxItemsPerCall)
            return true;
    }
}

} // namespace hv
