// A saved map reopened in a process of its own: every export, property block, model array and polygon
// equals what was saved, and saving the reopened map again gives the same bytes.
//
// The parent case saves and describes its level into a file and starts this test program again for the
// child case, which reopens the map, describes it and saves it once more. Run alone, the child is skipped.
#include "MapFixture.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "mapfiles/MapWriter.h"
#include "package/PackageWriter.h"
#include "package/resources/MapNativeData.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace hv::test {
namespace {

// Names the environment variable through which the child learns the parent's folder. It differs
// from the mesh test's variable, so neither parent can wake the other's child case.
constexpr const char* roundTripChildVariable = "HV_MAP_ROUND_TRIP_DIR";

std::string hexBytes(const Writer& out) {
    std::ostringstream text;
    text << std::hex;
    // The cast to int prints a number; a uint8_t would go out as a character. Values have no
    // leading zero, so the blank is what keeps neighbouring bytes apart.
    for (uint8_t byte : out.bytes())
        text << int(byte) << ' ';
    return text.str();
}

std::string path(const UObject* object) {
    return object ? object->pathName() : "None";
}

// Every stored property of the object as text, references by path.
void describeBlock(std::ostringstream& text, UObject* object) {
    const UClass* cls = object->objectClass;
    for (const UProperty* property : cls->properties) {
        // A property that is not stored never reaches the file, so its value after loading may
        // differ from the one in memory.
        if (property->propertyFlags & PropertyFlags::NotStored)
            continue;
        for (int32_t i = 0; i < property->arrayDim; ++i) {
            const uint8_t* element = object->propertyValue(property->name, i);
            // An address means nothing in another process, so references are compared by path.
            // Arrays and maps fall through both branches and are left out of the text.
            if (property->kind == PropertyKind::Object || property->kind == PropertyKind::Class)
                text << ' ' << property->name.str() << '=' << path(*reinterpret_cast<UObject* const*>(element));
            else if (property->kind != PropertyKind::Array && property->kind != PropertyKind::Map)
                text << ' ' << property->name.str() << '=' << property->exportText(element);
        }
    }
}

// The model's and polygons' data with every reference as none, then the references by path.
void describeModel(std::ostringstream& text, UModel* model) {
    // This writer has no exports and refuses imports, so references come out as 0. Otherwise the
    // bytes would depend on table positions and not on the model's own data. The real references
    // are added as paths afterwards.
    PackageWriter writer(Name("Describe"));
    writer.setImportFilter([](UObject*) { return false; });
    Writer data;
    mapwriter::writeModelData(writer, *model, data);
    text << " data=" << hexBytes(data) << " polys=" << path(model->polys);
    for (const BspSurf& surf : model->surfs)
        text << " surf=" << path(surf.actor) << ',' << path(surf.texture);
    // Entries without an actor are passed over, so the unused tail of a zone table adds nothing to
    // the text, whatever length the table has.
    for (const ZoneProperties& zone : model->zones)
        if (zone.zoneActor)
            text << " zone=" << path(zone.zoneActor);
    if (model->polys) {
        Writer polys;
        mapwriter::writePolysData(writer, *model->polys, polys);
        text << " polydata=" << hexBytes(polys);
        for (const Poly& poly : model->polys->polys)
            text << " poly=" << path(poly.actor) << ',' << path(poly.texture);
    }
}

// Describes the actors in slot order, then the level's model, then the brush models. The order has
// to be the same in both processes, because the parent compares the two texts as a whole.
std::string describe(ULevel* level) {
    std::ostringstream text;
    text << path(level) << " actors=" << level->actors.size() << '\n';
    // A copy, because the models are appended to it and must not end up in the level's actor list.
    std::vector<UObject*> objects(level->actors.begin(), level->actors.end());
    objects.push_back(level->model);
    for (UObject* actor : level->actors)
        if (actor)
            if (auto* brush = scriptValueAt<UModel*>(*actor, offsets::Actor::Brush))
                objects.push_back(brush);
    for (UObject* object : objects) {
        if (!object) {
            // An empty slot gets a line of its own, so an actor that moved to another slot changes
            // the text.
            text << "None\n";
            continue;
        }
        text << object->fullName(); // flags: the table test reads them
        describeBlock(text, object);
        if (auto* model = dynamic_cast<UModel*>(object))
            describeModel(text, model);
        text << '\n';
    }
    return text.str();
}

// The same text with the package of the level in memory renamed to the file's.
std::string renamed(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so the loop ends even when the new name
    // contains the old one.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class MapRoundTrip : public MapFixture {};

// Fills the level and its model with values that are mostly not defaults, saves them and compares
// the child's description and second save with its own. A field that is lost or misread on the way
// then shows as a difference.
TEST_F(MapRoundTrip, AFreshProcessReadsWhatWasSaved) {
    ULevel* level = makeLevel("Work");
    UObject* info = level->actors[0];
    UObject* brush = level->actors[1];
    UObject* light = addActor(level, "Light");
    setScriptValueAt(*light, offsets::Actor::Location, Vector{64, -32, 16.5f});
    setReference(light, "Target", brush);
    // describe prints neither the time nor the reach specs; for these two the comparison of the
    // saved files at the end is the check.
    level->timeSeconds = 12.5f;
    level->reachSpecs = {{3, info, light, 17, 39, 0x21, 1}};
    UModel* model = level->model;
    model->boundingBox = {{-1, -2, -3}, {4, 5, 6}, 1};
    model->vectors = {{0, 0, 1}, {1, 0, 0}};
    model->points = {{0, 0, 0}, {128, 0, 0}, {0, 128, 0}};
    BspNode node;
    node.plane = {0, 0, 1, 0};
    node.zoneMask = 2;
    node.vertexCount = 3;
    node.zone = {1, 1};
    node.leaf = {0, 0};
    model->nodes = {node};
    BspSurf surf;
    surf.actor = brush;
    surf.panU = -4;
    surf.polyFlags = 0x80000008u;
    model->surfs = {surf};
    model->verts = {{0, -1}, {1, 7}, {2, -1}};
    model->sharedSideCount = 8;
    // The node, the leaf and the filled entry all name zone 1, so 2 of the 64 entries are written.
    model->zones.resize(64);
    model->zones[1] = {info, 3, 3, 0.0f};
    model->lightBits = {1, 2, 3};
    model->lightMaps = {{0, {1, 2, 0}, 8, 1, 32, 32, 0}};
    model->bounds = {{{0, 0, 0}, {128, 128, 0}, 1}};
    // The six numbers after the -1 are the corners of the box given in bounds above.
    model->leafHulls = {-1, 0, 0, 0, 128, 128, 0}; // no planes, then the cell box
    model->leaves = {{1, -1, -1, 0}};
    model->lights = {light, nullptr};
    model->rootOutside = 1;

    const std::filesystem::path saved = dir.path() / "Docks.hv";
    std::string error;
    ASSERT_TRUE(mapwriter::saveMap(level, saved, &error)) << error;
    // In memory the package is called Work, but reopen names it after the file's stem, Docks. The
    // dot in the search text keeps the change to package prefixes, so Work.MyLevel becomes
    // Docks.MyLevel.
    const std::string expected = renamed(describe(level), "Work.", "Docks.");

    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    // readlink does not end the string itself; the buffer size passed to it leaves room for this
    // byte.
    self[length] = '\0';
    // Runs this same program with the variable set for that one command and only the child suite
    // selected. The quotes keep a path with blanks in one piece.
    const std::string command = std::string(roundTripChildVariable) + "='" + dir.path().string() + "' '" +
                                self + "' --gtest_filter=MapRoundTripChild.* > '" +
                                (dir.path() / "child.log").string() + "' 2>&1";
    // A failing child ends with a status other than 0. Its log is shown then, since its own
    // assertions are not part of this process's output.
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir.path() / "child.log");
    EXPECT_EQ(readFile(dir.path() / "child.txt"), expected) << readFile(dir.path() / "child.log");
    // Each save draws a new GUID, so it is taken out of both files before they are compared.
    EXPECT_EQ(withoutGuid(readFile(dir.path() / "again" / "Docks.hv")), withoutGuid(readFile(saved)));
}

class MapRoundTripChild : public MapFixture {};

TEST_F(MapRoundTripChild, ReopensWhatTheParentSaved) {
    const char* parentDir = std::getenv(roundTripChildVariable);
    // In an ordinary run of the whole program the variable is unset, and there is no saved map to
    // open.
    if (!parentDir)
        GTEST_SKIP() << "started by MapRoundTrip.AFreshProcessReadsWhatWasSaved";
    const std::filesystem::path root(parentDir);
    ULevel* level = reopen(root / "Docks.hv");
    ASSERT_NE(level, nullptr);
    // Written before the second save, so the description shows the level as it was loaded,
    // untouched by anything the save might do.
    std::ofstream(root / "child.txt") << describe(level);
    std::string error;
    ASSERT_TRUE(mapwriter::saveMap(level, root / "again" / "Docks.hv", &error)) << error;
}

} // namespace
} // namespace hv::test
