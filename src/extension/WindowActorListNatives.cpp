#include "extension/ActorListLayout.h"
#include "extension/WindowNativeSupport.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"

#include <cstdint>
#include <cstring>

// The window natives over the player pawn's list of referenced actors: entries 0 .. actorCount - 1 of its
// "actorList", in order of first reference, each with a count of references.
namespace hv::extension {

namespace {

// The pawn's list as these natives may touch it: a PlayerPawnExt whose class declares the list, with
// 0 <= actorCount <= the list's size. A script can write actorCount, so a value outside that is refused
// rather than trusted.
class ActorList {
public:
    explicit ActorList(UObject* object) {
        const UWindow* window = ownWindow<UWindow>(object);
        UObject* pawn = window ? window->playerPawn() : nullptr;
        UClass* pawnClass = engineClasses().playerPawnExt;
        if (!pawn || !pawnClass || !pawn->isA(pawnClass))
            return;
        const ActorListLayout layout = findActorListLayout(pawn);
        const int32_t count = scriptValueAt<int32_t>(*pawn, offsets::PlayerPawnExt::actorCount);
        if (!layout.property || layout.arrayDim <= 0 || count < 0 || count > layout.arrayDim)
            return;
        pawn_ = pawn;
        layout_ = layout;
        count_ = count;
    }

    bool usable() const { return pawn_ != nullptr; }
    int32_t count() const { return count_; }
    bool full() const { return count_ >= layout_.arrayDim; }

    UObject* actor(int32_t i) const {
        UObject* value = nullptr;
        std::memcpy(&value, element(i) + layout_.actorOffset, sizeof value);
        return value;
    }
    int32_t refCount(int32_t i) const {
        int32_t value = 0;
        std::memcpy(&value, element(i) + layout_.refCountOffset, sizeof value);
        return value;
    }
    void set(int32_t i, UObject* actor, int32_t refCount) {
        std::memcpy(element(i) + layout_.actorOffset, &actor, sizeof actor);
        std::memcpy(element(i) + layout_.refCountOffset, &refCount, sizeof refCount);
    }
    // The first entry holding the actor, or -1.
    int32_t find(const UObject* wanted) const {
        for (int32_t i = 0; i < count_; ++i)
            if (actor(i) == wanted)
                return i;
        return -1;
    }
    // Moves the entries after `from` down by one over it.
    void closeUp(int32_t from) {
        for (int32_t i = from; i + 1 < count_; ++i)
            set(i, actor(i + 1), refCount(i + 1));
    }
    void setCount(int32_t count) {
        count_ = count;
        setScriptValueAt(*pawn_, offsets::PlayerPawnExt::actorCount, count);
    }

private:
    uint8_t* element(int32_t i) const {
        return pawn_->propertyBlock + layout_.offset + static_cast<int64_t>(i) * layout_.elementSize;
    }

    UObject* pawn_ = nullptr;
    ActorListLayout layout_;
    int32_t count_ = 0;
};

// 1497: one more reference to the actor; a full list forgets its oldest entry for a new one.
void addActorReference(UObject* object, Frame& frame, void*) {
    UObject* actor = vm::readParameter<UObject*>(frame);
    frame.endParameters();
    ActorList list(object);
    if (!list.usable() || !actor)
        return;
    if (const int32_t at = list.find(actor); at >= 0) {
        const int32_t count = list.refCount(at);
        list.set(at, actor, count < INT32_MAX ? count + 1 : count);
        return;
    }
    if (list.full()) {
        list.closeUp(0);
        list.setCount(list.count() - 1);
    }
    list.set(list.count(), actor, 1);
    list.setCount(list.count() + 1);
}

// 1498: one reference fewer; the entry goes when none is left.
void dropActorReference(UObject* object, Frame& frame, void*) {
    UObject* actor = vm::readParameter<UObject*>(frame);
    frame.endParameters();
    ActorList list(object);
    if (!list.usable() || !actor)
        return;
    const int32_t at = list.find(actor);
    if (at < 0)
        return;
    if (const int32_t left = list.refCount(at) - 1; left > 0) {
        list.set(at, actor, left);
        return;
    }
    list.closeUp(at);
    list.set(list.count() - 1, nullptr, 0);
    list.setCount(list.count() - 1);
}

// 1499: whether a live actor is in the list.
void isActorReferenced(UObject* object, Frame& frame, void* result) {
    UObject* actor = vm::readParameter<UObject*>(frame);
    frame.endParameters();
    const ActorList list(object);
    vm::storeResult(result, list.usable() && actor && !actor->pendingKill && list.find(actor) >= 0);
}

} // namespace

void registerWindowActorListNatives() {
    registerNative(1497, &addActorReference);
    registerNative(1498, &dropActorReference);
    registerNative(1499, &isActorReferenced);
}

} // namespace hv::extension
