// The clip tool: "clipmode", "clipmarker" and "clip" with its words. The markers are world points shared
// by every brush; the plane is worked out in the edited brush's space each time.
#include "editor/brushtools/BrushTools.h"
#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"

#include "brush/BrushClip.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "package/resources/ModelPolys.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace hv::editor {

namespace {

constexpr const char* noPlaneMessage =
    "clipping needs two clip markers in an orthographic view or three anywhere";
constexpr size_t markersPerPlane = 3;

} // namespace

bool BrushTools::clipModeCommand(const CommandLine& line) {
    clipMode_ = line.rest.empty() ? !clipMode_ : line.rest != "0";
    if (clipMode_) {
        editMode_ = EditMode::Object;
        componentSelection_.clear();
    }
    return true;
}

bool BrushTools::clipMarkerCommand(const CommandLine& line) {
    std::istringstream in(line.rest);
    Vector marker;
    marker.x = readArgument<float>(in, 0.0f);
    marker.y = readArgument<float>(in, 0.0f);
    marker.z = readArgument<float>(in, 0.0f);
    clipAxis_ = readArgument<int32_t>(in, clipAxis_);
    // A fourth marker starts a fresh set.
    if (clipMarkers_.size() >= markersPerPlane)
        clipMarkers_.clear();
    clipMarkers_.push_back(marker);
    return true;
}

bool BrushTools::clipPlane(UObject*& brush, Vector& point, Vector& normal) {
    brush = document_.editBrush();
    if (brush == nullptr || !clipPlaneFromMarkers(*brush, clipMarkers_, clipAxis_, point, normal)) {
        document_.setStatus(noPlaneMessage);
        return false;
    }
    return true;
}

bool BrushTools::clipCommand(const std::string& word) {
    if (word == "clear") {
        clipMarkers_.clear();
        return true;
    }
    if (word == "flip") {
        if (clipMarkers_.size() < 2) {
            document_.setStatus("flip needs two clip markers");
            return false;
        }
        std::swap(clipMarkers_[0], clipMarkers_[1]);
        return true;
    }
    UObject* brush = nullptr;
    Vector point;
    Vector normal;
    if (!clipPlane(brush, point, normal))
        return false;
    if (word == "split")
        return splitBrush(brush, point, normal);
    return editBrushModel(
        "Brush clip", [point, normal](UObject*, UModel& model) { return clipBrush(model, point, normal); });
}

// The target keeps the part behind the plane and a copy of it, placed right after it, the part in front.
// The copy goes again when nothing of the brush lies in front; the target stays clipped then.
bool BrushTools::splitBrush(UObject* brush, const Vector& point, const Vector& normal) {
    if (brush == document_.builderBrush()) {
        document_.setStatus("the builder brush cannot be split");
        return false;
    }
    UObject* copy = nullptr;
    const bool done = editBrushModel("Brush split", [&](UObject* actor, UModel& model) {
        // The whole brush, taken before the cut, becomes the copy's.
        const std::vector<Poly> original = model.polys->polys;
        if (!clipBrush(model, point, normal))
            return false;
        UObject* made =
            document_.spawnActor(actor->objectClass, scriptValueAt<Vector>(*actor, offsets::Actor::Location),
                                 scriptValueAt<Rotator>(*actor, offsets::Actor::Rotation), actor);
        if (made == nullptr)
            return true;
        std::vector<UObject*>& actors = document_.level()->actors;
        UModel* madeModel = brushModelOf(*made);
        if (madeModel != nullptr && madeModel->polys != nullptr)
            madeModel->polys->polys = original;
        if (madeModel == nullptr || madeModel->polys == nullptr || !clipBrush(*madeModel, point, -normal)) {
            std::erase(actors, made);
            made->pendingKill = 1;
            if (madeModel != nullptr) {
                madeModel->pendingKill = 1;
                if (madeModel->polys != nullptr)
                    madeModel->polys->pendingKill = 1;
            }
            return true;
        }
        updateBounds(*madeModel);
        std::erase(actors, made);
        actors.insert(std::find(actors.begin(), actors.end(), actor) + 1, made);
        copy = made;
        return true;
    });
    if (done && copy != nullptr) {
        document_.refreshActorList();
        document_.setStatus("split into " + brush->name.str() + " and " + copy->name.str());
    }
    return done;
}

} // namespace hv::editor
