// What a failed brush add leaves behind never reaches the saved map.
#include "LevelFixture.h"

#include "brush/AddBrush.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "package/PackageFile.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace hv::editor::test {
namespace {

class FailedAddSave : public LevelFixture {
protected:
    // The add fails when the Polys object numbered `failing` (from 1) is made.
    void failAtPolys(int failing) {
        // Static, so that the lambda below can use them without capturing and they outlive this
        // call, since the factory runs later. Both are set again on each call, which restarts the
        // count for the next round.
        static int made;
        static int limit;
        made = 0;
        limit = failing;
        registerFactory(Name("Polys"), []() -> std::unique_ptr<UObject> {
            // Only the call that hits the limit throws. With a limit of 2 the first Polys is made
            // as usual and the second throws; a third would be made again.
            if (++made == limit)
                throw std::runtime_error("out of memory");
            return std::make_unique<UPolys>();
        });
    }

    // Reads the saved file back and looks up each export's name index in the file's name table;
    // at() throws if an index lies outside it.
    std::set<std::string> exportNames(const std::filesystem::path& path) {
        const PackageFile file = readPackageFile(path);
        std::set<std::string> names;
        for (const PackageFile::ExportEntry& entry : file.exports())
            names.insert(file.names().at(static_cast<size_t>(entry.objectName)).text);
        return names;
    }
};

TEST_F(FailedAddSave, NothingTheAddMadeIsSaved) {
    hv::test::StderrCapture errors;
    // 1: the brush's own Polys, after its model was made; 2: the level model's, during the CSG.
    for (int failing : {1, 2}) {
        ASSERT_TRUE(editor->newMap("T"));
        ULevel* level = editor->document().level();
        // Without a Polys object the level's model needs a new one during the CSG, which gives the
        // second round its failure point.
        level->model->polys = nullptr;
        // Objects from this index on are the ones the add made. The factory is replaced only after
        // newMap, so the new map's own objects neither count nor fail.
        const size_t before = allObjects().size();
        failAtPolys(failing);
        EXPECT_THROW(addBrush(level, level->actors[1], 1, 0), std::runtime_error);
        std::vector<std::string> made;
        for (size_t i = before; i < allObjects().size(); ++i)
            made.push_back(allObjects()[i]->name.str());
        // Failing at the first Polys leaves just the brush's model. Failing at the second leaves
        // three objects, the first Polys among them.
        EXPECT_EQ(made.size(), failing == 1 ? 1u : 3u);

        const std::filesystem::path path = dir.path() / "T.hv";
        ASSERT_TRUE(editor->saveMap(path)) << editor->document().status();
        const std::set<std::string> exports = exportNames(path);
        // Shows that the file really holds the level, so the missing names below mean something.
        EXPECT_TRUE(exports.contains("MyLevel"));
        for (const std::string& name : made)
            EXPECT_FALSE(exports.contains(name)) << name << " after failing at Polys " << failing;
    }
}

} // namespace
} // namespace hv::editor::test
