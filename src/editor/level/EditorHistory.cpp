/*
 * Records edits as before and after copies and writes either side back. An edit runs between
 * begin, which copies the state into the pending transaction, and commit, which copies it again
 * and pushes the result on the undo stack; cancel and abandon end it without a push. Undo and redo
 * move the top transaction between the two stacks through apply, which sets the level's actor list
 * first and the single objects after it. Transactions hold plain pointers to objects, classes and
 * levels, so these must outlive the history's entries or clear must run first.
 */
#include "editor/level/EditorHistory.h"

#include "core/UClass.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace hv {

// The buffer starts zeroed and is then initialised by the class, so copyStruct later assigns onto
// constructed members. A class of size 0 still gets one byte.
EditorHistory::PropertyCopy::PropertyCopy(UClass* cls, int64_t size)
    : cls(cls), size(size), bytes(new uint8_t[static_cast<size_t>(std::max<int64_t>(size, 1))]()) {
    cls->initStruct(bytes.get());
}

// A class whose layout changed since the copy (a script recompile) would destroy the wrong members; the
// editor clears the history before a compile, and this is the guard behind that.
EditorHistory::PropertyCopy::~PropertyCopy() {
    if (cls->size == size)
        cls->destroyStruct(bytes.get());
}

// Each snapshot is destroyed through its class, so the classes must still be alive here.
EditorHistory::~EditorHistory() {
    pending.reset();
    redoStack.clear();
    undoStack.clear();
}

// Copies through the class instead of byte by byte, so members that own memory get a copy of their
// own. A null result makes restore leave the object's properties alone.
EditorHistory::PropertySnapshot EditorHistory::capture(UObject* object) {
    if (object == nullptr || object->objectClass == nullptr || object->propertyBlock == nullptr)
        return nullptr;
    UClass* cls = object->objectClass;
    // A block shorter than its class's layout cannot be copied as a value of that class.
    if (object->propertyBlockSize < cls->size)
        return nullptr;
    auto copy = std::make_shared<PropertyCopy>(cls, cls->size);
    cls->copyStruct(copy->bytes.get(), object->propertyBlock);
    return copy;
}

// A snapshot that no longer fits is skipped without a report; the object then keeps its current
// properties.
void EditorHistory::restore(UObject* object, const PropertySnapshot& snapshot) {
    if (object == nullptr || snapshot == nullptr || object->propertyBlock == nullptr)
        return;
    UClass* cls = object->objectClass;
    if (cls == nullptr || cls != snapshot->cls || cls->size != snapshot->size ||
        object->propertyBlockSize < cls->size)
        return;
    cls->copyStruct(object->propertyBlock, snapshot->bytes.get());
}

std::shared_ptr<const EditorHistory::NativeState> EditorHistory::captureNative(UObject* object) {
    if (auto* model = dynamic_cast<UModel*>(object)) {
        // The polygon list is kept by pointer only. Its polygons come back on undo only if the
        // UPolys object was itself passed to begin.
        auto state = std::make_shared<NativeState>();
        state->model = NativeState::ModelPart{static_cast<const BspModel&>(*model), model->polys,
                                              model->boundingBox, model->boundingSphere};
        return state;
    }
    if (auto* polys = dynamic_cast<UPolys*>(object)) {
        auto state = std::make_shared<NativeState>();
        state->polys = polys->polys;
        return state;
    }
    return nullptr;
}

void EditorHistory::restoreNative(UObject* object, const std::shared_ptr<const NativeState>& state) {
    if (state == nullptr || object == nullptr)
        return;
    if (auto* model = dynamic_cast<UModel*>(object)) {
        if (!state->model)
            return;
        const NativeState::ModelPart& part = *state->model;
        // The BSP arrays go back whole, so a field added to the model later is undone too; only the change
        // counter keeps growing.
        const uint32_t revision = model->revision;
        // This assignment also brings back the old revision, so the live one is read before it.
        // With 5 in the copy and 7 in the model, the result is 8, a number that differs from both.
        static_cast<BspModel&>(*model) = part.arrays;
        model->revision = revision + 1;
        model->polys = part.polys;
        model->boundingBox = part.boundingBox;
        model->boundingSphere = part.boundingSphere;
    } else if (auto* polys = dynamic_cast<UPolys*>(object)) {
        if (state->polys)
            polys->polys = *state->polys;
    }
}

// Must run before the edit, since the first side is copied here. The transaction is built apart
// and becomes pending only at the end, so a copy that throws leaves nothing recording.
void EditorHistory::begin(ULevel* level, const std::vector<UObject*>& objects, const std::string& label) {
    pending.reset();
    auto transaction = std::make_unique<Transaction>();
    transaction->label = label;
    transaction->level = level;
    if (level != nullptr)
        transaction->actorsBefore = level->actors;
    std::unordered_set<UObject*> taken;
    for (UObject* object : objects) {
        // A repeated object would be copied and written back twice, so only its first mention
        // counts.
        if (object == nullptr || !taken.insert(object).second)
            continue;
        ObjectState state;
        state.object = object;
        state.before = capture(object);
        state.nativeBefore = captureNative(object);
        state.deletedBefore = object->pendingKill;
        transaction->objects.push_back(std::move(state));
    }
    pending = std::move(transaction);
}

// Must run after the last change of the edit: what is changed later is in neither side.
void EditorHistory::commit() {
    if (pending == nullptr)
        return;
    Transaction& transaction = *pending;
    if (transaction.level != nullptr)
        transaction.actorsAfter = transaction.level->actors;
    for (ObjectState& state : transaction.objects) {
        state.after = capture(state.object);
        state.nativeAfter = captureNative(state.object);
        state.deletedAfter = state.object->pendingKill;
    }
    undoStack.push_back(std::move(transaction));
    pending.reset();
    // The undone transactions describe a state that the new edit has replaced, so they can no
    // longer be redone.
    redoStack.clear();
    ++changeCount_;
}

void EditorHistory::cancel() {
    pending.reset();
}

void EditorHistory::abandon() {
    // Taken out of pending first, so recording has ended even if the write back throws.
    const std::unique_ptr<Transaction> transaction = std::move(pending);
    if (transaction != nullptr)
        apply(*transaction, Side::Before);
}

namespace {

// Moves the top of `from` onto `to` once its side has been written back; a write that throws drops it.
bool moveTop(std::vector<EditorHistory::Transaction>& from, std::vector<EditorHistory::Transaction>& to,
             EditorHistory::Side side) {
    if (from.empty())
        return false;
    // Taken off its stack before the write, so that a throw destroys it along with this local.
    EditorHistory::Transaction transaction = std::move(from.back());
    from.pop_back();
    EditorHistory::apply(transaction, side);
    to.push_back(std::move(transaction));
    return true;
}

} // namespace

// Counted before the write: one that throws half-way has changed the level too.
bool EditorHistory::undo() {
    changeCount_ += undoStack.empty() ? 0 : 1;
    return moveTop(undoStack, redoStack, Side::Before);
}

bool EditorHistory::redo() {
    changeCount_ += redoStack.empty() ? 0 : 1;
    return moveTop(redoStack, undoStack, Side::After);
}

void EditorHistory::clear() {
    undoStack.clear();
    redoStack.clear();
    pending.reset();
}

std::string EditorHistory::undoLabel() const {
    return undoStack.empty() ? std::string() : undoStack.back().label;
}

std::string EditorHistory::redoLabel() const {
    return redoStack.empty() ? std::string() : redoStack.back().label;
}

// With actors A, B before and A, B, C after, undo marks C as deleted and sets the list to A, B;
// redo clears C's mark and lists it again. The actor objects are kept in both cases, which is what
// lets a later redo bring C back.
void EditorHistory::apply(const Transaction& transaction, Side side) {
    const bool after = side == Side::After;
    if (transaction.level != nullptr) {
        const std::vector<UObject*>& target = after ? transaction.actorsAfter : transaction.actorsBefore;
        const std::vector<UObject*>& other = after ? transaction.actorsBefore : transaction.actorsAfter;
        const std::unordered_set<UObject*> inTarget(target.begin(), target.end());
        for (UObject* actor : other)
            if (actor != nullptr && !inTarget.contains(actor))
                actor->pendingKill = 1;
        for (UObject* actor : target)
            if (actor != nullptr)
                actor->pendingKill = 0;
        transaction.level->actors = target;
    }
    // Runs after the list step, so for an object named in the transaction the recorded deletion
    // flag overrides the one set from the lists.
    for (const ObjectState& state : transaction.objects) {
        restore(state.object, after ? state.after : state.before);
        restoreNative(state.object, after ? state.nativeAfter : state.nativeBefore);
        state.object->pendingKill = after ? state.deletedAfter : state.deletedBefore;
    }
}

} // namespace hv
