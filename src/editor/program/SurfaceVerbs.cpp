// "surfpan", "surfpanabs", "surfscale", "surfrotate", "surfalign", "surfflags" and "surfdetail": texture
// mapping and flag edits of the selected surfaces, each one undo step through surfaceEdit.
#include "editor/program/LevelVerbs.h"
#include "editor/program/SurfaceEdit.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

namespace hv::editor {

namespace {

// The two lightmap detail bits: both set give the coarsest texels, the high one alone the finest.
constexpr uint32_t detailLowFlag = 0x8000;
constexpr uint32_t detailHighFlag = 0x800000;

// Base 0 lets the prefix choose the radix: "0x10" is 16, "16" is 16 and "010" is 8. An empty word
// or one that is no number gives 0, which means no flags.
uint32_t flagsWord(const std::string& word) {
    return static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 0));
}

bool panVerb(Editor& editor, const CommandLine& line) {
    std::istringstream in(line.rest);
    const int32_t u = readArgument<int32_t>(in, 0);
    const int32_t v = readArgument<int32_t>(in, 0);
    // Both pan verbs share this handler, and the verb as typed is what tells them apart.
    const bool absolute = line.verb == "surfpanabs";
    // Capturing by reference works because surfaceEdit calls the edit before it returns; an edit
    // kept for later would outlive these locals.
    return surfaceEdit(editor, "Pan surface", [&](UModel& model, const SurfaceSelection& selection) {
        panSurfs(model, selection, u, v, absolute);
    });
}

// The four matrix values, the axes first scaled to unit length unless the word is "relative".
bool scaleVerb(Editor& editor, const CommandLine& line) {
    std::istringstream in(line.rest);
    const float a = readArgument(in, 1.0f);
    const float b = readArgument(in, 0.0f);
    const float c = readArgument(in, 0.0f);
    const float d = readArgument(in, 1.0f);
    // Only the exact word "relative" after the four numbers turns the unit scaling off.
    const bool normalise = readArgument<std::string>(in, "") != "relative";
    return surfaceEdit(editor, "Scale surface", [&](UModel& model, const SurfaceSelection& selection) {
        transformSurfTextures(model, selection, normalise, a, b, c, d);
    });
}

bool rotateVerb(Editor& editor, const CommandLine& line) {
    // Degrees to radians: 90 becomes pi/2, so the matrix passed below is about 0, 1, -1, 0. Text
    // that is no number reads as 0 and gives the identity matrix.
    const double angle = std::strtod(line.rest.c_str(), nullptr) * std::numbers::pi / 180.0;
    const auto cosine = static_cast<float>(std::cos(angle));
    const auto sine = static_cast<float>(std::sin(angle));
    return surfaceEdit(editor, "Rotate surface", [&](UModel& model, const SurfaceSelection& selection) {
        // With normalise false, the axes are not first brought to unit length, so turning a
        // surface does not discard the scale it already has.
        transformSurfTextures(model, selection, false, cosine, sine, -sine, cosine);
    });
}

// The whole rest must match in lower case. Anything else, an empty rest included, falls back to
// AlignDefault without an error.
int32_t alignmentOf(const std::string& word) {
    if (word == "floor")
        return AlignFloor;
    if (word == "wall")
        return AlignWall;
    if (word == "wallpan")
        return AlignWallPan;
    if (word == "onetile")
        return AlignOneTile;
    return AlignDefault;
}

bool alignVerb(Editor& editor, const CommandLine& line) {
    const int32_t mode = alignmentOf(line.rest);
    return surfaceEdit(editor, "Align surface", [&](UModel& model, const SurfaceSelection& selection) {
        alignSurfs(model, selection, mode);
    });
}

bool flagsVerb(Editor& editor, const CommandLine& line) {
    std::istringstream in(line.rest);
    std::string setWord;
    std::string clearWord;
    in >> setWord >> clearWord;
    // The first word holds the bits to set, the second those to clear. "surfflags 0 0x8000"
    // therefore only clears, and a missing second word clears nothing.
    const uint32_t set = flagsWord(setWord);
    const uint32_t clear = flagsWord(clearWord);
    return surfaceEdit(editor, "Surface flags", [&](UModel& model, const SurfaceSelection& selection) {
        setSurfsFlags(model, selection, set, clear);
    });
}

uint32_t detailFlags(const std::string& word) {
    if (word == "low")
        return detailLowFlag;
    if (word == "high")
        return detailHighFlag;
    if (word == "lowest")
        return detailLowFlag | detailHighFlag;
    return 0;
}

bool detailVerb(Editor& editor, const CommandLine& line) {
    const uint32_t set = detailFlags(line.rest);
    return surfaceEdit(editor, "Light map detail", [&](UModel& model, const SurfaceSelection& selection) {
        // Both bits are cleared whatever the word: "low" after "high" has to drop 0x800000, or the
        // two bits together would mean "lowest". This needs setSurfsFlags to clear before it sets.
        // An unknown or empty word sets nothing and so leaves both bits off.
        setSurfsFlags(model, selection, set, detailLowFlag | detailHighFlag);
    });
}

} // namespace

void registerSurfaceVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("level", {"surfpan", "surfpanabs"}, onEditor(editor, panVerb));
    verbs.add("level", {"surfscale"}, onEditor(editor, scaleVerb));
    verbs.add("level", {"surfrotate"}, onEditor(editor, rotateVerb));
    verbs.add("level", {"surfalign"}, onEditor(editor, alignVerb));
    verbs.add("level", {"surfflags"}, onEditor(editor, flagsVerb));
    verbs.add("level", {"surfdetail"}, onEditor(editor, detailVerb));
}

} // namespace hv::editor
