// The builder windows and canvases driven by mouse and key events in a GUI context without a renderer; the
// lines they issue are recorded, not run.
#include "LevelFixture.h"

#include "editor/builders/BuilderTools.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <memory>

namespace hv::editor::test {
namespace {

using Selection = std::vector<std::pair<uint64_t, uint64_t>>;

class BuilderWindows : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        ImGui::CreateContext();
        io = &ImGui::GetIO();
        io->IniFilename = nullptr;
        io->Fonts->Build();
        io->DisplaySize = ImVec2(1400, 1000);
        io->DeltaTime = 1.0f / 60.0f;
        tools = std::make_unique<BuilderTools>(
            editor->document(), presets,
            BuilderTools::Host{
                .buildFromBuilder =
                    [this](const std::string& label, const BuilderTools::BuildStep&) {
                        issued.push_back("build " + label);
                        return true;
                    },
                .command =
                    [this](const std::string& line) {
                        issued.push_back(line);
                        return true;
                    },
                .registerRegion = nullptr,
                .specialPreset = [this] { return selectedPreset; },
                .chooseSpecialPreset = [this](uint32_t preset) { selectedPreset = preset; },
            });
    }
    void TearDown() override {
        tools.reset();
        ImGui::DestroyContext();
        LevelFixture::TearDown();
    }

    // One frame of the builder windows, or of one canvas alone in a window of the given size at (0, 0):
    // the canvas then starts at the window padding (8, 8) and fills the window less the padding.
    void frame() {
        ImGui::NewFrame();
        if (canvas) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(canvasWindow);
            ImGui::Begin("canvas", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
            ((*tools).*canvas)();
            ImGui::End();
        } else {
            tools->builderWindows();
        }
        ImGui::EndFrame();
    }
    void moveTo(float x, float y) {
        io->AddMousePosEvent(x, y);
        frame();
    }
    void button(ImGuiMouseButton which, bool down) {
        io->AddMouseButtonEvent(which, down);
        frame();
    }
    void click(float x, float y, ImGuiMouseButton which = ImGuiMouseButton_Left) {
        moveTo(x, y);
        button(which, true);
        button(which, false);
    }
    void ctrl(bool down) {
        io->AddKeyEvent(ImGuiMod_Ctrl, down);
        frame();
    }
    void wheel(float amount) {
        io->AddMouseWheelEvent(0, amount);
        frame();
    }

    // The item under the mouse in the last frame (GetHoveredID falls back on the frame before).
    static ImGuiID hoveredNow() { return ImGui::GetCurrentContext()->HoveredId; }
    // Where the item `item` of the window is: the mouse goes down the window's left side until the first
    // item of its row, `row`, is hovered, then along the row to the item.
    ImVec2 locate(ImGuiWindow* window, ImGuiID row, ImGuiID item) {
        const ImVec2 min = window->Pos;
        const ImVec2 max(min.x + window->Size.x, min.y + window->Size.y);
        for (float y = min.y + 2; y < max.y; y += 3) {
            moveTo(min.x + 12, y);
            if (hoveredNow() != row)
                continue;
            for (float x = min.x + 2; x < max.x; x += 3) {
                moveTo(x, y);
                if (hoveredNow() == item)
                    return {x, y};
            }
        }
        ADD_FAILURE() << "no item in " << window->Name;
        return {};
    }
    ImGuiWindow* window(const char* name) {
        ImGuiWindow* found = ImGui::FindWindowByName(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void clickItem(const char* windowName, const char* rowFirst, const char* label) {
        // A window that has just appeared takes a frame to size itself.
        frame();
        ImGuiWindow* shown = window(windowName);
        if (shown == nullptr)
            return;
        const ImVec2 at = locate(shown, shown->GetID(rowFirst), shown->GetID(label));
        click(at.x, at.y);
    }

    const Shape& points(size_t shape = 0) const { return tools->shapeEditor.shapes.at(shape); }

    ImGuiIO* io = nullptr;
    std::vector<SpecialPreset> presets = specialBrushPresets();
    uint32_t selectedPreset = 0;
    std::unique_ptr<BuilderTools> tools;
    std::vector<std::string> issued;
    void (BuilderTools::*canvas)() = nullptr;
    ImVec2 canvasWindow;
};

// ---- The shape canvas: a 400 × 400 canvas at (8, 8), so the document point (x, y) is at
// (208 + x, 208 − y) at zoom 1. The default square's corners are at 80 and 336. ----

class ShapeCanvas : public BuilderWindows {
protected:
    void SetUp() override {
        BuilderWindows::SetUp();
        canvas = &BuilderTools::shapeCanvas;
        canvasWindow = ImVec2(416, 416);
        frame();
    }
};

TEST(ShapeGridSpacing, DoublesUntilSixPixels) {
    EXPECT_NEAR(shapeGridSpacing(16, 0.05f), 6.4, 1e-6);
    EXPECT_EQ(shapeGridSpacing(4, 1), 8);
    EXPECT_EQ(shapeGridSpacing(16, 1), 16);
    EXPECT_EQ(shapeGridSpacing(3, 2), 6);
}

// Points are hit under 7 pixels, the origin under 8; of points on one spot the last in document order wins.
TEST_F(ShapeCanvas, ClicksPickWithinTheirRadii) {
    const struct {
        float x, y;
        Selection selection;
        bool origin;
    } cases[] = {
        {86, 336, {{0, 0}}, false},  // 6 pixels from (−128, −128)
        {87, 336, {}, false},        // 7 pixels: nothing, the selection cleared
        {80, 330, {{0, 0}}, false},
        {80, 329, {}, false},
        {215, 208, {}, true},        // 7 pixels from the origin
        {216, 208, {}, false},       // 8 pixels
        {336, 80, {{0, 2}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        click(c.x, c.y);
        EXPECT_EQ(tools->shapeSelection, c.selection);
        EXPECT_EQ(tools->shapeOriginSelected, c.origin);
    }
    tools->shapeEditor.shapes.push_back(defaultShape());
    click(80, 80);
    EXPECT_EQ(tools->shapeSelection, (Selection{{1, 1}}));
}

// Ctrl adds without toggling off; a plain click on a selected point keeps the selection for a drag; a plain
// click elsewhere replaces or clears it; Ctrl on empty canvas changes nothing.
TEST_F(ShapeCanvas, CtrlAddsAndSelectedPointsStaySelected) {
    click(80, 336);
    ctrl(true);
    click(80, 80);
    click(336, 80);
    click(80, 80);
    click(500, 500); // outside the canvas
    click(150, 150);
    ctrl(false);
    EXPECT_EQ(tools->shapeSelection, (Selection{{0, 0}, {0, 1}, {0, 2}}));
    click(80, 80);
    EXPECT_EQ(tools->shapeSelection, (Selection{{0, 0}, {0, 1}, {0, 2}}));
    click(336, 336);
    EXPECT_EQ(tools->shapeSelection, (Selection{{0, 3}}));
    // The origin with Ctrl joins the points; without it, it is selected alone.
    ctrl(true);
    click(208, 208);
    ctrl(false);
    EXPECT_EQ(tools->shapeSelection, (Selection{{0, 3}}));
    EXPECT_TRUE(tools->shapeOriginSelected);
    click(80, 336); // an unselected point drops the origin
    EXPECT_FALSE(tools->shapeOriginSelected);
    click(150, 150);
    EXPECT_TRUE(tools->shapeSelection.empty());
}

// Every selected point moves by the same offset, snapped from where it began; the drag goes on outside the
// canvas and records no undo step.
TEST_F(ShapeCanvas, DragsSnapFromTheirStartAndGoOnOutside) {
    ctrl(true);
    click(80, 336);
    click(80, 80);
    ctrl(false);
    moveTo(80, 80);
    button(ImGuiMouseButton_Left, true);
    EXPECT_TRUE(tools->shapeDragging);
    moveTo(87, 80); // 7 units: −121 snaps back to −128
    EXPECT_EQ(points()[0].x, -128);
    EXPECT_EQ(points()[1].x, -128);
    moveTo(89, 80); // 9 units: −119 snaps to −112
    EXPECT_EQ(points()[0].x, -112);
    EXPECT_EQ(points()[1].x, -112);
    EXPECT_EQ(points()[1].y, 128);
    moveTo(500, 60); // outside: 420 right, 20 up
    EXPECT_EQ(points()[0].x, 288);
    EXPECT_EQ(points()[0].y, -112);
    EXPECT_EQ(points()[1].x, 288);
    EXPECT_EQ(points()[1].y, 144);
    EXPECT_EQ(tools->shapeEditor.originX, 0);
    button(ImGuiMouseButton_Left, false);
    EXPECT_FALSE(tools->shapeDragging);
    moveTo(80, 80);
    EXPECT_EQ(points()[1].x, 288);
    EXPECT_EQ(editor->document().history().undoLabel(), "");

    // The origin alone moves in grid steps and leaves the points.
    click(208, 208);
    button(ImGuiMouseButton_Left, true);
    moveTo(217, 199); // 9 units right and up
    button(ImGuiMouseButton_Left, false);
    EXPECT_EQ(tools->shapeEditor.originX, 16);
    EXPECT_EQ(tools->shapeEditor.originY, 16);
    EXPECT_EQ(points()[1].x, 288);
}

TEST_F(ShapeCanvas, WheelZoomsOnlyOverTheCanvasWithinItsLimits) {
    moveTo(208, 208);
    wheel(1);
    EXPECT_EQ(tools->shapeZoom, 1.25f);
    for (int i = 0; i < 20; ++i)
        wheel(1);
    EXPECT_EQ(tools->shapeZoom, 16.0f);
    moveTo(600, 208);
    wheel(-1);
    EXPECT_EQ(tools->shapeZoom, 16.0f);
    moveTo(208, 208);
    for (int i = 0; i < 40; ++i)
        wheel(-1);
    EXPECT_EQ(tools->shapeZoom, 0.05f);
}

// A middle drag pans once past the drag threshold; a right release keeps the snapped point and opens the
// context menu, whose "Set Origin Here" prints it with "%f".
TEST_F(ShapeCanvas, MiddleDragPansAndRightReleaseOpensTheMenu) {
    moveTo(200, 200);
    button(ImGuiMouseButton_Middle, true);
    moveTo(220, 190);
    moveTo(230, 185);
    button(ImGuiMouseButton_Middle, false);
    EXPECT_EQ(tools->shapePanX, 30);
    EXPECT_EQ(tools->shapePanY, -15);
    tools->shapePanX = 0;
    tools->shapePanY = 0;

    click(218, 189, ImGuiMouseButton_Right); // (10, 19) snaps to (16, 16)
    EXPECT_EQ(tools->shapeContextPoint.x, 16);
    EXPECT_EQ(tools->shapeContextPoint.y, 16);
    const ImGuiContext& gui = *ImGui::GetCurrentContext();
    ASSERT_EQ(gui.OpenPopupStack.Size, 1);
    const ImGuiWindow* menu = gui.OpenPopupStack[0].Window;
    ASSERT_NE(menu, nullptr);
    // The third entry: each is a text line high, under the window padding.
    const float line = ImGui::GetTextLineHeightWithSpacing();
    click(menu->Pos.x + 30, menu->Pos.y + menu->WindowPadding.y + line * 2.5f);
    EXPECT_EQ(issued, (std::vector<std::string>{"shape origin 16.000000 16.000000"}));
}

// ---- The floor canvas: a 296 × 400 canvas at (8, 8) over the default 4 × 64 span, so one pixel is one
// unit, height 0 is at y = 208 and the handles stand at x = 28, 92, 156, 220 and 284. ----

class FloorCanvas : public BuilderWindows {
protected:
    void SetUp() override {
        BuilderWindows::SetUp();
        canvas = &BuilderTools::floorCanvas;
        canvasWindow = ImVec2(312, 416);
        tools->floorLofter.resizeGrid();
        frame();
    }
    void drag(float fromX, float fromY, float toY) {
        moveTo(fromX, fromY);
        button(ImGuiMouseButton_Left, true);
        moveTo(fromX, toY);
        button(ImGuiMouseButton_Left, false);
    }
};

TEST_F(FloorCanvas, DragsSetHeightsInStepsOfEightHalvesAwayFromZero) {
    const struct {
        float toY;
        double height;
    } cases[] = {{196, 16}, {197, 8}, {220, -16}, {205, 0}, {204, 8}, {108, 104}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toY);
        const double before = tools->floorLofter.height(2, 0);
        drag(156, static_cast<float>(208 - before), c.toY);
        EXPECT_EQ(tools->floorLofter.height(2, 0), c.height);
        EXPECT_EQ(tools->floorDragVertex, -1);
    }
    EXPECT_EQ(editor->document().history().undoLabel(), "");
}

TEST_F(FloorCanvas, HandlesArePickedUnderEightPixelsTheLastWinning) {
    drag(164, 208, 150); // 8 pixels off: no handle
    EXPECT_EQ(tools->floorLofter.heights, std::vector<double>(25, 0));
    tools->floorLevel = 3;
    drag(163, 208, 150); // 7 pixels off handle 2 of row 3
    EXPECT_EQ(tools->floorLofter.height(2, 3), 56);
    EXPECT_EQ(tools->floorLofter.height(2, 0), 0);

    // 32 cells: handles 8 pixels apart; halfway between two the later one is taken.
    tools->floorLofter = FloorLofter{};
    tools->floorLofter.cellsX = 32;
    tools->floorLofter.cellsY = 1;
    tools->floorLofter.resizeGrid();
    tools->floorLevel = 0;
    frame();
    moveTo(32, 208);
    button(ImGuiMouseButton_Left, true);
    EXPECT_EQ(tools->floorDragVertex, 1);
    button(ImGuiMouseButton_Left, false);
}

// ---- The windows ----

TEST_F(BuilderWindows, AddSpecialComposesFlagsAndPresetsFillTheControls) {
    tools->showAddSpecialDialog = true;
    frame();
    frame();
    clickItem("Add Special Brush", "Regular", "Masked");
    clickItem("Add Special Brush", "Solid", "Semi-solid");
    clickItem("Add Special Brush", "1-Sided", "2-Sided");
    EXPECT_EQ(polyFlagsFromSpecial(tools->specialBrushSettings), 0x122u);
    clickItem("Add Special Brush", "Add Special", "Add Special");
    EXPECT_EQ(issued, (std::vector<std::string>{"csgadd 290"}));

    clickItem("Add Special Brush", "Predefined", "Predefined");
    size_t zonePortal = 0;
    while (zonePortal < presets.size() && presets[zonePortal].name != "Zone Portal")
        ++zonePortal;
    ASSERT_LT(zonePortal, presets.size());
    clickItem("##Combo_00", "Zone Portal", "Zone Portal");
    EXPECT_EQ(selectedPreset, zonePortal);
    EXPECT_EQ(tools->specialBrushSettings, presets[zonePortal].settings);
    EXPECT_EQ(polyFlagsFromSpecial(tools->specialBrushSettings), 0x4000109u);
    // A control changed afterwards leaves the chosen preset named.
    clickItem("Add Special Brush", "Regular", "Masked");
    EXPECT_TRUE(tools->specialBrushSettings.masked);
    EXPECT_EQ(selectedPreset, zonePortal);
}

TEST_F(BuilderWindows, HeightMapBuildNeedsAPathAndPrintsItsNumbersWithPercentF) {
    tools->showHeightMapDialog = true;
    frame();
    frame();
    clickItem("Height Map", "Build", "Build");
    EXPECT_TRUE(issued.empty());
    tools->heightMapPath = "hills.bmp";
    clickItem("Height Map", "Build", "Build");
    EXPECT_EQ(issued, (std::vector<std::string>{"heightmap hills.bmp 64.000000 2.000000 64.000000"}));
}

TEST_F(BuilderWindows, FloorLofterButtonsIssueFloorLines) {
    tools->showFloorLofter = true;
    tools->floorGridX = 6;
    frame();
    frame();
    // "Grid X" has step buttons: its text field is an item of its own under the label's id.
    ImGuiWindow* floor = window("Floor Lofter");
    ASSERT_NE(floor, nullptr);
    const ImVec2 newButton = locate(floor, ImHashStr("", 0, floor->GetID("Grid X")), floor->GetID("New"));
    click(newButton.x, newButton.y);
    clickItem("Floor Lofter", "##floorImage", "Get Height Map"); // no path: nothing
    tools->floorImagePath = "hills.pcx";
    clickItem("Floor Lofter", "##floorImage", "Get Height Map");
    clickItem("Floor Lofter", "##floorImage", "Build");
    // The second "Reverse triangles:" box, pushed as id 1, on the line above the image path.
    const ImGuiID secondBox = ImHashStr("##reverse", 0, floor->GetID(1));
    const ImVec2 path = locate(floor, floor->GetID("##floorImage"), floor->GetID("##floorImage"));
    const float above = path.y - ImGui::GetFrameHeightWithSpacing();
    for (float x = floor->Pos.x + 2; x < floor->Pos.x + floor->Size.x; x += 3) {
        moveTo(x, above);
        if (hoveredNow() == secondBox) {
            click(x, above);
            break;
        }
    }
    EXPECT_EQ(issued, (std::vector<std::string>{"floor new 6 4 64", "floor heightmap hills.pcx 16", "floor build",
                                                "floor reverse 1 0"}));
}

TEST_F(BuilderWindows, ShapeEditorButtonsIssueShapeLines) {
    tools->showShapeEditor = true;
    frame();
    frame();
    const char* window = "2D Shape Editor###shapeEditor";
    clickItem(window, "New", "Split Side"); // disabled: the selection is empty
    clickItem(window, "##shapeFile", "Save"); // no path: nothing
    EXPECT_TRUE(issued.empty());
    tools->shapeSelection = {{0, 1}, {0, 3}, {0, 1}};
    clickItem(window, "New", "Split Side");
    EXPECT_EQ(issued, (std::vector<std::string>{"shape split 0 3", "shape split 0 1"}));
    issued.clear();
    tools->shapeFilePath = "my shapes.bin";
    frame();
    clickItem(window, "##shapeFile", "Save");
    clickItem(window, "Sheet", "Extrude");
    clickItem(window, "Depth##bevel", "Extrude to Bevel");
    clickItem(window, "Depth##bevel", "Revolve");
    EXPECT_EQ(issued, (std::vector<std::string>{"shape save my shapes.bin", "shape extrude 256", "shape bevel 128 32",
                                                "shape revolve 8 4"}));
}

} // namespace
} // namespace hv::editor::test
