/*
 * Turns the builder brush into a permanent actor of the level, either a CSG brush or a mover. Both
 * paths first duplicate the builder's model, then make the actor, copy the placement onto it and
 * point it at the new model. addBrush lists the actor before it runs the CSG and must undo that if
 * the CSG throws; addMover builds the mover's own BSP, settles its key and lists it last. Actor
 * properties are read and written by offset through get and put.
 */
#include "brush/AddBrush.h"

#include "brush/BrushFrame.h"
#include "core/ObjectFlags.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/VectorMath.h"
#include "geometry/CurrentTexture.h"
#include "package/ClassLookup.h"
#include "package/EngineClass.h"
#include "package/ExportObjects.h"
#include "package/ObjectLookup.h"
#include "package/resources/ModelPolys.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"
#include "world/build/BrushCsg.h"
#include "world/build/LevelBuildContext.h"
#include "world/build/LevelRebuild.h"

#include <algorithm>

namespace hv {

namespace {

// Highest key index selectFirstKey will use; clamping KeyNum to it bounds the offsets made by
// keyPosOffset and keyRotOffset.
constexpr uint8_t lastMoverKey = 7;

// Nothing here checks T against the property at the offset, so the caller must name the type that
// is really stored there.
template <class T> T get(const UObject& object, uint64_t offset) {
    return scriptValueAt<T>(object, offset);
}
template <class T> void put(UObject& object, uint64_t offset, const T& value) {
    setScriptValueAt(object, offset, value);
}

// Keys lie one after another, so key 2 starts two Vectors past KeyPos.
uint64_t keyPosOffset(uint8_t key) {
    return offsets::Mover::KeyPos + uint64_t{key} * sizeof(Vector);
}
uint64_t keyRotOffset(uint8_t key) {
    return offsets::Mover::KeyRot + uint64_t{key} * sizeof(Rotator);
}

// The builder brush's placement and frame, and the new model, on a new brush or mover.
void copyPlacement(UObject& to, const UObject& builder, UModel* model) {
    put(to, offsets::Actor::Location, get<Vector>(builder, offsets::Actor::Location));
    put(to, offsets::Actor::Rotation, get<Rotator>(builder, offsets::Actor::Rotation));
    put(to, offsets::Actor::PrePivot, get<Vector>(builder, offsets::Actor::PrePivot));
    setScaleProperty(to, offsets::Brush::MainScale, scaleProperty(builder, offsets::Brush::MainScale));
    setScaleProperty(to, offsets::Brush::PostScale, scaleProperty(builder, offsets::Brush::PostScale));
    // The explicit type converts the model to its UObject base pointer before it is stored;
    // deduction would pick UModel*.
    put<UObject*>(to, offsets::Actor::Brush, model);
}

UObject* firstActor(const ULevel& level) {
    return level.actors.empty() ? nullptr : level.actors.front();
}

// Makes the mover's current key the selected one, rebasing from where it stands. Unlike selectMoverKey,
// the offsets of keys past 0 are measured from BasePos + KeyPos[0].
void selectFirstKey(UObject& mover) {
    // The key number is kept, not reset to 0; only values above 7 are lowered to 7.
    const uint8_t k = std::min(get<uint8_t>(mover, offsets::Mover::KeyNum), lastMoverKey);
    put(mover, offsets::Mover::KeyNum, k);
    // OldPos is the key offset already contained in Location, so taking it off leaves the base
    // that the keys are measured from. The rotation works the same way.
    Vector basePos =
        get<Vector>(mover, offsets::Actor::Location) - get<Vector>(mover, offsets::Mover::OldPos);
    Rotator baseRot = subtractRotators(get<Rotator>(mover, offsets::Actor::Rotation),
                                       get<Rotator>(mover, offsets::Mover::OldRot));
    Vector oldPos = get<Vector>(mover, keyPosOffset(k));
    Rotator oldRot = get<Rotator>(mover, keyRotOffset(k));
    const Vector location = basePos + oldPos;
    const Rotator rotation = addRotators(baseRot, oldRot);
    if (k == 0) {
        basePos = location - oldPos;
        baseRot = subtractRotators(rotation, oldRot);
    } else {
        // Example on one axis: with a base of 100, KeyPos[0] = 10 and KeyPos[k] = 50, location is
        // 150 and the key's new offset is 150 - 110 = 40.
        oldPos = location - (basePos + get<Vector>(mover, keyPosOffset(0)));
        oldRot = subtractRotators(rotation, addRotators(baseRot, get<Rotator>(mover, keyRotOffset(0))));
        put(mover, keyPosOffset(k), oldPos);
        put(mover, keyRotOffset(k), oldRot);
    }
    put(mover, offsets::Mover::BasePos, basePos);
    put(mover, offsets::Mover::BaseRot, baseRot);
    put(mover, offsets::Mover::OldPos, oldPos);
    put(mover, offsets::Mover::OldRot, oldRot);
    put(mover, offsets::Actor::Rotation, rotation);
    // KeyPos[k] is read again because the branch above may have rewritten it; in that example
    // Location becomes 140, not 150. This must stay after those writes.
    put(mover, offsets::Actor::Location, basePos + get<Vector>(mover, keyPosOffset(k)));
}

} // namespace

UObject* newLoadedObject(UClass* cls, UObject* outer, uint32_t objectFlags) {
    UObject* object = cls != nullptr ? newObject(cls, outer, Name(), objectFlags) : nullptr;
    if (object != nullptr)
        object->loaded = 1;
    return object;
}

UModel* duplicateBrushModel(UObject& brush, UObject* outer, uint32_t objectFlags) {
    UModel* source = brushModelOf(brush);
    if (source == nullptr)
        return nullptr;
    // The model is loaded before its polys pointer is tested, and the Polys object before its list
    // is tested for being empty; testing earlier could take an unloaded object for an empty one.
    preloadObject(source);
    flushLoadQueue();
    if (source->polys == nullptr)
        return nullptr;
    preloadObject(source->polys);
    flushLoadQueue();
    if (source->polys->polys.empty())
        return nullptr;
    // The cast gives null both when no object was made and when it is of another type, so one test
    // covers both.
    auto* model = dynamic_cast<UModel*>(newLoadedObject(findEngineClass("Model"), outer, objectFlags));
    if (model == nullptr)
        return nullptr;
    auto* polys = dynamic_cast<UPolys*>(newLoadedObject(findEngineClass("Polys"), outer, objectFlags));
    if (polys == nullptr)
        return nullptr;
    model->rootOutside = source->rootOutside;
    // The list is copied whole, so the texture and index changes below leave the builder brush as
    // it was.
    polys->polys = source->polys->polys;
    for (Poly& poly : polys->polys) {
        if (poly.texture == nullptr)
            poly.texture = currentTexture();
        poly.brushPoly = -1;
    }
    // updateBounds receives only the model, so the polys have to be attached before it runs.
    model->polys = polys;
    updateBounds(*model);
    model->linked = 0;
    return model;
}

UObject* addBrush(ULevel* level, UObject* builderBrush, int32_t operation, uint32_t polyFlags) {
    if (level == nullptr || builderBrush == nullptr)
        return nullptr;
    UObject* package = level->outermost();
    UClass* brushClass = findClass("Engine.Brush");
    // The results are dropped on purpose: duplicateBrushModel looks both classes up again, and the
    // flush below finishes any loading these lookups queued.
    findEngineClass("Model");
    findEngineClass("Polys");
    flushLoadQueue();
    if (brushClass == nullptr)
        return nullptr;
    UModel* model = duplicateBrushModel(*builderBrush, package, ObjectFlags::EditorOnlyLevelObject);
    if (model == nullptr)
        return nullptr;
    UObject* actor = newLoadedObject(brushClass, package, ObjectFlags::EditorOnlyLevelObject);
    if (actor == nullptr)
        return nullptr;
    put(*actor, offsets::Brush::PolyFlags, polyFlags);
    copyPlacement(*actor, *builderBrush, model);
    put(*actor, offsets::Brush::CsgOper, static_cast<uint8_t>(operation));
    // Taken before the new actor is listed, so in an empty level this stores null and not the
    // brush itself.
    put(*actor, offsets::Actor::Level, firstActor(*level));
    level->actors.push_back(actor);
    // A level without a model still gets the actor; only the CSG is skipped.
    if (level->model != nullptr) {
        try {
            createPolys(*level->model);
            BuildContext build = levelBuildContext();
            csgBrush(build, actor, *level->model, polyFlags, operation, true);
        } catch (...) {
            // A half-made brush must not reach the next save: listed, it would be written with its model.
            std::erase(level->actors, actor);
            // The casts give the list a single element type. model->polys cannot be null here, as
            // duplicateBrushModel sets it on every model it returns.
            for (UObject* made : {actor, static_cast<UObject*>(model), static_cast<UObject*>(model->polys)})
                made->pendingKill = 1;
            throw;
        }
    }
    return actor;
}

UObject* addMover(ULevel* level, UObject* builderBrush, UClass* moverClass) {
    if (level == nullptr || builderBrush == nullptr)
        return nullptr;
    // Needed even when the caller passes a class, since that class is checked against this one.
    UClass* engineMover = findClass("Engine.Mover");
    if (engineMover == nullptr)
        return nullptr;
    UClass* cls = moverClass != nullptr && moverClass->isChildOf(engineMover) ? moverClass : engineMover;
    UObject* package = level->outermost();
    UModel* model = duplicateBrushModel(*builderBrush, package, ObjectFlags::LevelObject);
    if (model == nullptr)
        return nullptr;
    UObject* mover = newLoadedObject(cls, package, ObjectFlags::LevelObject);
    if (mover == nullptr)
        return nullptr;
    copyPlacement(*mover, *builderBrush, model);
    put(*mover, offsets::Brush::PolyFlags, uint32_t{0});
    // Runs after copyPlacement, which gives the mover its model; before that there is no brush to
    // build a BSP for.
    rebuildBrushBsp(mover);
    put(*mover, offsets::Actor::Level, firstActor(*level));
    // Has to follow copyPlacement, because it derives the base position and rotation from the
    // mover's current placement.
    selectFirstKey(*mover);
    // Listed last, so the early null returns above leave the level's actor list untouched.
    level->actors.push_back(mover);
    return mover;
}

} // namespace hv
