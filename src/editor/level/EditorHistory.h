#pragma once

#include "geometry/Box.h"
#include "geometry/BspModel.h"
#include "geometry/Poly.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hv {

class UClass;
class ULevel;
class UObject;
class UPolys;

// The editor's undo and redo history of labelled transactions. A transaction takes whole copies of the
// named objects' property blocks and native BSP data, and the level's actor list, when it begins and when
// it is committed; undo writes the first side back, redo the second. It prints and notifies nothing.
class EditorHistory {
public:
    // A copy of one property block, made as a value of the class it was taken with and destroyed through
    // that class. Class and size are kept so that a block whose layout has changed since is never
    // written through the copy.
    struct PropertyCopy {
        PropertyCopy(UClass* cls, int64_t size);
        ~PropertyCopy();
        PropertyCopy(const PropertyCopy&) = delete;
        PropertyCopy& operator=(const PropertyCopy&) = delete;

        UClass* cls;
        int64_t size; // the class's size at capture; the buffer holds at least 1 byte
        std::unique_ptr<uint8_t[]> bytes;
    };
    using PropertySnapshot = std::shared_ptr<const PropertyCopy>;

    // The native data of a model or of a polygon list; the part of the other kind stays empty.
    struct NativeState {
        struct ModelPart {
            BspModel arrays; // its revision is not restored
            UPolys* polys = nullptr;
            Box boundingBox;
            Sphere boundingSphere;
        };
        std::optional<ModelPart> model;
        std::optional<std::vector<Poly>> polys;
    };

    struct ObjectState {
        UObject* object = nullptr;
        PropertySnapshot before;
        PropertySnapshot after;
        std::shared_ptr<const NativeState> nativeBefore;
        std::shared_ptr<const NativeState> nativeAfter;
        uint8_t deletedBefore = 0;
        uint8_t deletedAfter = 0;
    };

    struct Transaction {
        std::string label;
        ULevel* level = nullptr;
        std::vector<UObject*> actorsBefore;
        std::vector<UObject*> actorsAfter;
        std::vector<ObjectState> objects;
    };

    enum class Side { Before, After };

    EditorHistory() = default;
    ~EditorHistory();
    EditorHistory(const EditorHistory&) = delete;
    EditorHistory& operator=(const EditorHistory&) = delete;

    // Opens a transaction over the level's actor list and each distinct non-null object, in order; a
    // transaction already pending is dropped unrestored.
    void begin(ULevel* level, const std::vector<UObject*>& objects, const std::string& label);
    // Takes the after side and pushes the pending transaction, emptying the redo stack; nothing when none
    // is pending.
    void commit();
    // Drops the pending transaction; restores nothing.
    void cancel();
    // Writes the pending transaction's first side back and drops it: an edit stopped half way leaves the
    // level as it was. Nothing when none is pending.
    void abandon();
    bool undo();
    bool redo();
    void clear();

    bool isRecording() const { return pending != nullptr; }
    size_t undoCount() const { return undoStack.size(); }
    size_t redoCount() const { return redoStack.size(); }
    std::string undoLabel() const;
    std::string redoLabel() const;
    // How many transactions have been committed, undone or redone; it only goes up, also across clear.
    uint64_t changeCount() const { return changeCount_; }

    // Empty for a null object, class or property block.
    static PropertySnapshot capture(UObject* object);
    // Copies the snapshot back with the object's class; nothing when something is missing or when the
    // object's class or its size is no longer the one the snapshot was taken with.
    static void restore(UObject* object, const PropertySnapshot& snapshot);
    static std::shared_ptr<const NativeState> captureNative(UObject* object);
    // A model's arrays are replaced whole and its revision goes up by one; a list's polygons replaced.
    static void restoreNative(UObject* object, const std::shared_ptr<const NativeState>& state);
    static void apply(const Transaction& transaction, Side side);

    std::vector<Transaction> undoStack;
    std::vector<Transaction> redoStack;
    std::unique_ptr<Transaction> pending;

private:
    uint64_t changeCount_ = 0;
};

} // namespace hv
