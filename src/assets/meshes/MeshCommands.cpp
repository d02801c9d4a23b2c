// The MESH lines: dispatch, the import line and the edits of a mesh's LOD settings, placement, bounds and
// sequences. The MESHMAP lines are in MeshMapCommands.cpp.
#include "assets/meshes/MeshCommands.h"

#include "assets/CommandParams.h"
#include "assets/meshes/MeshFiles.h"

#include "core/AsciiCase.h"
#include "package/ObjectSystem.h"
#include "package/resources/UMesh.h"
#include "vm/interpreter/ValueConversions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hv::compiler {

namespace {

// The numbers of a "a,b,c" text; a part whose comma is missing stays unread.
struct CommaNumbers {
    // Tells that a part exists, not that it holds a number. Callers store only the parts present,
    // so a short list leaves the later components as they were.
    std::array<bool, 3> present{};
    std::array<float, 3> values{};
};

// The first part needs no comma before it, so it is present even for an empty text.
CommaNumbers commaNumbers(std::string_view text) {
    CommaNumbers numbers;
    size_t start = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            const size_t comma = text.find(',', start);
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        numbers.present[i] = true;
        // The part is passed with all that follows it, so the split relies on stringToFloat
        // reading just the leading number: "1,2,3" is passed as "1,2,3", then "2,3", then "3".
        numbers.values[i] = vm::stringToFloat(std::string(text.substr(start)));
    }
    return numbers;
}

// An angle given in 256ths of a turn, to rotation units: the nearest integer, halves to even. Values past
// the 32-bit range stop at its ends.
int32_t angleUnits(float value) {
    // A whole turn is 256 × 256 = 65536 units, so 64 gives 16384, a quarter turn.
    const double units = std::nearbyint(double(value) * 256.0);
    // NaN has to be caught before the clamp, which would hand it on unchanged to a cast with no
    // defined result.
    if (std::isnan(units))
        return 0;
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(units, low, high));
}

// An object marked pendingKill never matches, so the lookups pass over it and go on to the next
// mesh of that name.
bool meshNamed(const UObject* object, std::string_view name) {
    return object && !object->pendingKill && equalsIgnoreCase(object->name.str(), name);
}

void runImport(const AssetCommandContext& context, std::string_view text) {
    MeshImportParams params;
    if (!parseMeshImport(text, params)) {
        context.message("Warning: Bad MESH IMPORT");
        return;
    }
    readMeshFiles(context, params);
}

// The float settings are parsed straight into the mesh. A bad value is therefore replaced
// afterwards, not refused, and the line's other edits stand.
void runLodParams(const AssetCommandContext& context, std::string_view text) {
    UMesh* found = findNamedMesh(context.package, text, "MESH=");
    if (!found) {
        context.message("Warning: Bad MESH LODPARAMS");
        return;
    }
    // The lookup also returns plain meshes, which have no LOD fields, so the kind is checked
    // before anything is written.
    auto* mesh = dynamic_cast<ULodMesh*>(found);
    if (!mesh) {
        context.message("Warning: Need a LOD mesh (MLOD=1) for these LODPARAMS.");
        return;
    }
    // The field is unsigned; the signed copy lets a negative MINVERTS show as below zero and not
    // as a huge count.
    auto minVerts = static_cast<int32_t>(mesh->lodMinVerts);
    parseIntParam(text, "MINVERTS=", minVerts);
    parseFloatParam(text, "STRENGTH=", mesh->lodStrength);
    parseFloatParam(text, "MORPH=", mesh->lodMorph);
    parseFloatParam(text, "HYSTERESIS=", mesh->lodHysteresis);
    parseFloatParam(text, "ZDISP=", mesh->lodZDisplace);
    // The checks look at the values as they now stand, set by this line or not.
    if (mesh->lodMorph < 0.0f || mesh->lodMorph > 1.0f) {
        mesh->lodMorph = 0.0f;
        context.message("Warning: Bad LOD MORPH supplied.");
    }
    if (minVerts < 0 || minVerts > mesh->frameVerts) {
        // Falls back to 10, or to the whole frame when it has fewer vertices: with 300 a frame,
        // MINVERTS=400 becomes 10; with 6, MINVERTS=8 becomes 6.
        minVerts = std::min(mesh->frameVerts, 10);
        context.message("Warning: Bad LOD MINVERTS supplied.");
    }
    mesh->lodMinVerts = static_cast<uint32_t>(minVerts);
    // Strengths below 0.00001, negative ones included, become exactly zero without a warning.
    if (mesh->lodStrength < 1e-5f)
        mesh->lodStrength = 0.0f;
}

// Two independent passes over the same text: first the origin, then the rotation, each taking
// named keys first and a comma list only when it finds none of its own.
void runOrigin(const AssetCommandContext& context, std::string_view text) {
    UMesh* mesh = findNamedMesh(context.package, text, "MESH=");
    if (!mesh) {
        context.message("Warning: Bad MESH ORIGIN");
        return;
    }
    parseVectorParams(text, mesh->origin);
    // One variable serves all three keys, so an angle is stored only when its own key was read;
    // otherwise PITCH's value would end up in yaw.
    float angle = 0.0f;
    const bool pitch = parseFloatParam(text, "PITCH=", angle);
    if (pitch)
        mesh->rotation.pitch = angleUnits(angle);
    const bool yaw = parseFloatParam(text, "YAW=", angle);
    if (yaw)
        mesh->rotation.yaw = angleUnits(angle);
    const bool roll = parseFloatParam(text, "ROLL=", angle);
    if (roll)
        mesh->rotation.roll = angleUnits(angle);
    // One named angle is enough to rule out the comma list; the angles not named keep their
    // values.
    if (pitch || yaw || roll)
        return;
    // The list is counted from the start of the text, as in parseVectorParams. Its first part is
    // always present, so pitch is written even when the line has no comma, while yaw and roll need
    // one each.
    const CommaNumbers numbers = commaNumbers(text);
    int32_t* angles[] = {&mesh->rotation.pitch, &mesh->rotation.yaw, &mesh->rotation.roll};
    for (size_t i = 0; i < 3; ++i)
        if (numbers.present[i])
            *angles[i] = angleUnits(numbers.values[i]);
}

void runBoundingBox(const AssetCommandContext& context, std::string_view text) {
    UMesh* mesh = findNamedMesh(context.package, text, "MESH=");
    if (!mesh) {
        context.message("Warning: Bad MESH Bounding Box");
        return;
    }
    parseFloatParam(text, "XMIN=", mesh->meshBox.min.x);
    parseFloatParam(text, "YMIN=", mesh->meshBox.min.y);
    parseFloatParam(text, "ZMIN=", mesh->meshBox.min.z);
    parseFloatParam(text, "XMAX=", mesh->meshBox.max.x);
    parseFloatParam(text, "YMAX=", mesh->meshBox.max.y);
    parseFloatParam(text, "ZMAX=", mesh->meshBox.max.z);
    // Copied after all six keys, so boundingBox also takes over the sides this line left as they
    // were.
    mesh->boundingBox = mesh->meshBox;
}

// A line without the sequence's name or frames would change nothing; it is told, not passed over, so
// that a caller never takes it for done.
void runSequence(const AssetCommandContext& context, std::string_view text) {
    UMesh* mesh = findNamedMesh(context.package, text, "MESH=");
    std::string name;
    MeshSequence sequence;
    // The rate that stands when the line has no RATE= key.
    sequence.rate = 30.0f;
    // The keys fill only local values, and the mesh is not touched until all the required ones are
    // there, so a refused line leaves no half-made sequence.
    if (!mesh || !parseStringParam(text, "SEQ=", name) ||
        !parseIntParam(text, "STARTFRAME=", sequence.startFrame) ||
        !parseIntParam(text, "NUMFRAMES=", sequence.numFrames)) {
        context.message("Warning: Bad MESH SEQUENCE");
        return;
    }
    sequence.name = Name(name);
    parseFloatParam(text, "RATE=", sequence.rate);
    std::string group;
    if (parseStringParam(text, "GROUP=", group))
        sequence.group = Name(group);
    // A repeated name replaces the entry where it stands, so its index in the list stays the same.
    // Notifies added to the old entry go with it, so NOTIFY lines have to follow the SEQUENCE line
    // they belong to.
    for (MeshSequence& existing : mesh->sequences)
        if (existing.name == sequence.name) {
            existing = std::move(sequence);
            return;
        }
    mesh->sequences.push_back(std::move(sequence));
}

// Adds to a sequence that must already exist. Repeated lines add up, and the notifies stay in the
// order of the lines, not of their times.
void runNotify(const AssetCommandContext& context, std::string_view text) {
    UMesh* mesh = findNamedMesh(context.package, text, "MESH=");
    std::string sequenceName;
    std::string function;
    float time = 0.0f;
    if (!mesh || !parseStringParam(text, "SEQ=", sequenceName) || !parseFloatParam(text, "TIME=", time) ||
        !parseStringParam(text, "FUNCTION=", function)) {
        context.message("Warning: Bad MESH NOTIFY");
        return;
    }
    const Name wanted(sequenceName);
    for (MeshSequence& sequence : mesh->sequences)
        if (sequence.name == wanted) {
            sequence.notifies.push_back({time, Name(function)});
            return;
        }
    // Reached when the mesh has no sequence of that name; it gets the same warning as a missing
    // key.
    context.message("Warning: Bad MESH NOTIFY");
}

} // namespace

bool runMeshCommand(const AssetCommandContext& context, const std::string& line) {
    std::string_view cursor = line;
    if (takeCommandWord(cursor, "MESHMAP"))
        return runMeshMapCommand(context, cursor);
    // A fresh view of the line, so the failed MESHMAP attempt has no effect on this one.
    std::string_view rest = line;
    if (takeCommandWord(rest, "MESH"))
        return runMeshSubcommand(context, rest);
    return false;
}

bool parseMeshImport(std::string_view text, MeshImportParams& params) {
    if (!parseStringParam(text, "MESH=", params.meshName) ||
        !parseStringParam(text, "ANIVFILE=", params.animFile) ||
        !parseStringParam(text, "DATAFILE=", params.dataFile))
        return false;
    parseBoolParam(text, "UNMIRROR=", params.unmirror);
    parseBoolParam(text, "ZEROTEX=", params.zeroTex);
    parseBoolParam(text, "MLOD=", params.lodMesh);
    parseIntParam(text, "LODSTYLE=", params.lodStyle);
    parseIntParam(text, "LODFRAME=", params.lodFrame);
    parseBoolParam(text, "LODNOTEX=", params.lodNoTex);
    // A texture byte runs from 0 to 255, so -1 matches none: without UNMIRRORTEX=, UNMIRROR flips
    // no texture coordinates. Set here so that a value already in the parameters cannot stay.
    params.unmirrorTex = -1;
    parseIntParam(text, "UNMIRRORTEX=", params.unmirrorTex);
    return true;
}

UMesh* findNamedMesh(UObject* package, std::string_view text, std::string_view key) {
    std::string name;
    if (!parseStringParam(text, key, name))
        return nullptr;
    // Holds the first match outside the package. The search still has to run on, because a mesh of
    // the package later in the list wins over it.
    UMesh* elsewhere = nullptr;
    for (UObject* object : allObjects()) {
        auto* mesh = dynamic_cast<UMesh*>(object);
        if (!mesh || !meshNamed(mesh, name))
            continue;
        if (mesh->outermost() == package)
            return mesh;
        if (!elsewhere)
            elsewhere = mesh;
    }
    return elsewhere;
}

// Has no fallback to other packages, unlike findNamedMesh: null means that this package holds no
// such mesh.
UMesh* findMeshInPackage(UObject* package, const MeshImportParams& params) {
    for (UObject* object : allObjects()) {
        auto* mesh = dynamic_cast<UMesh*>(object);
        if (mesh && meshNamed(mesh, params.meshName) && mesh->outermost() == package)
            return mesh;
    }
    return nullptr;
}

void parseVectorParams(std::string_view text, Vector& vector) {
    const bool x = parseFloatParam(text, "X=", vector.x);
    const bool y = parseFloatParam(text, "Y=", vector.y);
    const bool z = parseFloatParam(text, "Z=", vector.z);
    // A single key rules out the comma list: X=5 alone sets x and leaves y and z as they were.
    if (x || y || z)
        return;
    const CommaNumbers numbers = commaNumbers(text);
    float* components[] = {&vector.x, &vector.y, &vector.z};
    for (size_t i = 0; i < 3; ++i)
        if (numbers.present[i])
            *components[i] = numbers.values[i];
}

// True means that a subcommand took the line, not that it succeeded; the handlers return nothing
// and report only through the context's messages.
bool runMeshSubcommand(const AssetCommandContext& context, std::string_view rest) {
    using Run = void (*)(const AssetCommandContext&, std::string_view);
    struct Subcommand {
        std::string_view word;
        Run run;
    };
    static constexpr Subcommand subcommands[] = {
        {"IMPORT", runImport},           {"LODPARAMS", runLodParams}, {"ORIGIN", runOrigin},
        {"BOUNDINGBOX", runBoundingBox}, {"SEQUENCE", runSequence},   {"NOTIFY", runNotify},
    };
    for (const Subcommand& subcommand : subcommands) {
        // Each word is tried on its own copy, so a failed try cannot shift the text for the next.
        std::string_view cursor = rest;
        if (takeCommandWord(cursor, subcommand.word)) {
            subcommand.run(context, cursor);
            return true;
        }
    }
    return false;
}

} // namespace hv::compiler
