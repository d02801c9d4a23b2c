// "brushbuild": runs a script or native builder into the builder brush as one undo step.
#include "editor/builders/BuilderPanel.h"

#include "brush/BrushBuilders.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "editor/commands/CommandText.h"
#include "editor/commands/VerbTable.h"
#include "editor/level/Document.h"
#include "editor/panels/SelectionProperties.h"
#include "package/ExportObjects.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>
#include <utility>

namespace hv::editor {

namespace {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// The model and poly list a build writes, loaded; null when the brush lacks either.
UModel* buildableModel(UObject& brush) {
    // The steps run in this order because each pointer is followed only after its owner has been
    // loaded: first the model, then the poly list it refers to. Callers test for null before they
    // open an undo step.
    UModel* model = brushModelOf(brush);
    if (model == nullptr)
        return nullptr;
    preloadObject(model);
    flushLoadQueue();
    if (model->polys == nullptr)
        return nullptr;
    preloadObject(model->polys);
    flushLoadQueue();
    return model;
}

// The parameterised builders' lengths: those each builder needs above 0 (a solid tube does not use its inner
// radius, so Tube's is not among them). A script builder's lengths are its editable float parameters.
constexpr std::pair<std::string_view, std::string_view> nativeLengths[] = {
    {"LinearStair", "StepWidth"},  {"LinearStair", "StepLength"},     {"LinearStair", "StepHeight"},
    {"CurvedStair", "InnerRad"},   {"CurvedStair", "StepWidth"},      {"CurvedStair", "StepHeight"},
    {"SpiralStair", "OuterSRad"},  {"SpiralStair", "InnerSRad"},      {"SpiralStair", "StepHeight"},
    {"SpiralStair", "StepThickness"}, {"SpiralStair", "OuterWallRadius"}, {"Sphere", "OuterRadius"},
    {"Sphere", "InnerRadius"},     {"Volumetric", "Height"},          {"Volumetric", "Radius"},
    {"Tube", "OuterRadius"},       {"Tube", "Height"},
};

// The comparison is exact, case included. That is enough because the caller passes the names
// stored in the builder's record, not the text typed on the command line.
bool isNativeLength(const std::string& builder, const std::string& parameter) {
    for (const auto& [owner, name] : nativeLengths) {
        if (owner == builder && name == parameter)
            return true;
    }
    return false;
}

// A script builder's editable float parameters with the values they hold.
std::vector<std::pair<const UProperty*, float>> scriptLengths(UClass* cls, UObject& parameters) {
    // Called twice per script build: once for a snapshot to restore from, and once after the new
    // values are in, to check them.
    std::vector<std::pair<const UProperty*, float>> lengths;
    for (const UProperty* property : cls->properties) {
        if (property == nullptr || property->kind != PropertyKind::Float ||
            (property->propertyFlags & PropertyFlags::Editable) == 0)
            continue;
        float value = 0;
        // The value lies in the object's raw property storage, so its bytes are copied out instead
        // of being read through a cast pointer. Only element 0 is looked at.
        std::memcpy(&value, propertyElement(parameters, *property, 0), sizeof value);
        lengths.emplace_back(property, value);
    }
    return lengths;
}

} // namespace

void BuilderPanel::registerVerbs(VerbTable& verbs) {
    verbs.add("builders", {"brushbuild"}, [this](const CommandLine& line) { return buildBrushCommand(line.rest); });
}

// The first word is the builder's name and the rest are split at their first '='. "Tube Height=128
// junk OuterRadius=64" gives the pairs Height/128 and OuterRadius/64, and "junk" is dropped. Words
// end at white space, so a value cannot contain a space.
bool BuilderPanel::buildBrushCommand(const std::string& arguments) {
    std::istringstream words(arguments);
    std::string name;
    words >> name;
    KeyValues values;
    for (std::string word; words >> word;) {
        const size_t equals = word.find('=');
        if (equals != std::string::npos)
            values.emplace_back(word.substr(0, equals), word.substr(equals + 1));
    }
    UObject* brush = document_.builderBrush();
    if (brush == nullptr) {
        document_.setStatus("no builder brush");
        return false;
    }
    const std::string wanted = toLower(name);
    // Names match without regard to case. Script builders are searched first, so a script class
    // hides a native builder of the same name.
    for (UClass* cls : brushBuilderClasses()) {
        if (toLower(cls->name.str()) == wanted)
            return buildScriptBuilder(cls, brush, values);
    }
    // A native build starts from the default records, not from the values edited in the panel.
    // Parameters missing from the line therefore take their defaults, which is why
    // nativeBuildCommand writes out every one.
    for (NativeBuilderRecord& record : specialBrushDefaults()) {
        if (toLower(record.name) == wanted)
            return buildNativeBuilder(std::move(record), brush, values);
    }
    document_.setStatus("no brush builder " + name);
    return false;
}

bool BuilderPanel::buildScriptBuilder(UClass* cls, UObject* brush, const KeyValues& values) {
    UObject* parameters = transientObjectOf(cls);
    // Taken before any key is applied, so that a refusal can put the old lengths back into the
    // parameter object.
    const std::vector<std::pair<const UProperty*, float>> before = scriptLengths(cls, *parameters);
    for (const auto& [key, value] : values) {
        const UProperty* property = cls->findProperty(Name(key.c_str()));
        uint8_t* element = property ? propertyElement(*parameters, *property, 0) : nullptr;
        // Keys that name nothing and values that do not parse are passed over.
        if (element != nullptr)
            importTextIntact(*property, element, value);
    }
    // A length the geometry cannot hold is refused, and the values it came with are not kept.
    for (const auto& [property, value] : scriptLengths(cls, *parameters)) {
        // An empty string means the length is accepted. Every editable float is checked, including
        // those the command did not mention, since they may have been set earlier through the
        // panel's property rows.
        std::string refusal = worldSizeRefusal(cls->name.str(), property->name.str(), value);
        if (refusal.empty())
            continue;
        // Restores all the lengths in the snapshot, not just the refused one, because several may
        // have come with the same command.
        for (const auto& [kept, old] : before)
            std::memcpy(propertyElement(*parameters, *kept, 0), &old, sizeof old);
        document_.setStatus(std::move(refusal));
        return false;
    }
    // Looked up before the undo step begins, so this failure return leaves no recording open.
    UModel* model = buildableModel(*brush);
    if (model == nullptr) {
        document_.setStatus("The builder brush has no model");
        return false;
    }
    // The target has to be set before the run, as runBrushBuilder is handed only the parameter
    // object and not the brush.
    setBuilderTarget(brush);
    const std::string builderName = cls->name.str();
    // The brush, its model and its poly list are named before the builder writes to them, and each
    // path below ends the step with either commit or cancel.
    document_.history().begin(document_.level(), {brush, model, model->polys}, "Build " + builderName);
    const bool built = runBrushBuilder(parameters);
    if (built)
        document_.history().commit();
    else
        document_.history().cancel();
    // Done after a cancel as well as a commit, so the panes do not go on drawing an outline cached
    // around a failed build.
    host_.forgetBrushOutline(brush);
    document_.setStatus(built ? "built " + builderName : brushBuilderError());
    return built;
}

// The record is taken by value: the command's values go into this copy and vanish with it, so a
// refusal has nothing to restore, unlike in the script path.
bool BuilderPanel::buildNativeBuilder(NativeBuilderRecord record, UObject* brush, const KeyValues& values) {
    for (const auto& [key, value] : values) {
        const std::string wantedKey = toLower(key);
        for (NativeBuilderParam& parameter : record.parameters) {
            // strtod gives 0 for text that is not a number and stops at the first character it
            // cannot use, so "12abc" counts as 12. When a key is repeated, the last value wins.
            if (toLower(parameter.name) == wantedKey)
                parameter.value = std::strtod(value.c_str(), nullptr);
        }
    }
    // Only the parameters listed in nativeLengths are checked. Tube's OuterRadius is tested here,
    // for example, while its InnerRadius goes through untested.
    for (const NativeBuilderParam& parameter : record.parameters) {
        if (!isNativeLength(record.name, parameter.name))
            continue;
        if (std::string refusal = worldSizeRefusal(record.name, parameter.name, parameter.value); !refusal.empty()) {
            document_.setStatus(std::move(refusal));
            return false;
        }
    }
    UModel* model = buildableModel(*brush);
    if (model == nullptr) {
        document_.setStatus("The builder brush has no model");
        return false;
    }
    document_.history().begin(document_.level(), {brush, model, model->polys}, "Build " + record.name);
    std::string error;
    // The builder reports failure through the error string, which becomes the status text once the
    // undo step has been cancelled.
    const bool built = buildSpecialBrush(record, brush, &error);
    if (built)
        document_.history().commit();
    else
        document_.history().cancel();
    host_.forgetBrushOutline(brush);
    document_.setStatus(built ? "built " + record.name : error);
    return built;
}

} // namespace hv::editor
