#include "ParkModelWriter.h"

#include <cstdio>
#include <cstdint>
#include <memory>

#include "../ToolFile.h"
#include "BuildingShapes.h"
#include "EngineScope.h"
#include "LandscapeShapes.h"
#include "ModelShapes.h"
#include "RecordNames.h"
#include "TgaPixels.h"
#include "EffectSequenceWriter.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgAnimResource.h"
#include "graph/kgImportMesh.h"
#include "graph/kgModelResource.h"
#include "graph/kgSkeletonResource.h"
#include "graph/kgVMeshXMdl.h"

namespace modelgen {
namespace {

struct V {
    float x, y, z;
};

// Sines and cosines written out, so the bytes do not hang on the maths
// library: angles in steps of 15 degrees, index 0..24 for -180..180.
const float kSin15[25] = {-0.0f,      -0.258819f, -0.5f,      -0.707107f, -0.866025f, -0.965926f, -1.0f,
                          -0.965926f, -0.866025f, -0.707107f, -0.5f,      -0.258819f, 0.0f,       0.258819f,
                          0.5f,       0.707107f,  0.866025f,  0.965926f,  1.0f,       0.965926f,  0.866025f,
                          0.707107f,  0.5f,       0.258819f,  0.0f};
float Sin15(int steps) { return kSin15[steps + 12]; }
float Cos15(int steps)
{
    int s = steps + 6; // cos(a) = sin(a + 90)
    if (s > 12)
        s -= 24;
    return kSin15[s + 12];
}

// ------------------------------------------------------------------ boxes

// Palette columns of the 4 x 1 skins and of the building palette.
float PaletteU(int column) { return 0.125f + 0.25f * float(column); }

// A box hanging from a pivot: x and y half extents, from the pivot down by
// length along -z (turned about x by the given steps of 15 degrees), then
// placed at the pivot. Every vertex maps the palette column.
void HangingBox(kgImportMesh& mesh, V pivot, float hx, float hy, float length, int swing, int column)
{
    const std::uint32_t base = std::uint32_t(mesh.m_Positions.size());
    const float s = Sin15(swing), c = Cos15(swing);
    for (int i = 0; i < 8; ++i) {
        const float x = (i & 1) ? hx : -hx;
        const float y = (i & 2) ? hy : -hy;
        const float z = (i & 4) ? 0.0f : -length;
        // Turn about x: y' = y c - z s, z' = y s + z c.
        mesh.m_Positions.emplace_back(pivot.x + x, pivot.y + y * c - z * s, pivot.z + y * s + z * c);
        kgImportUV uv;
        uv.u = PaletteU(column);
        uv.v = 0.5f;
        mesh.m_TexCoords.push_back(uv);
    }
    for (const auto& f : kBoxTriangles) {
        for (std::uint32_t i : f)
            mesh.m_Indices.push_back(base + i);
        mesh.m_FaceMaterials.push_back(0);
    }
}

// An axis-aligned box between two corners.
void Box(kgImportMesh& mesh, V lo, V hi, int column)
{
    HangingBox(mesh, {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, hi.z}, (hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f,
               hi.z - lo.z, 0, column);
}

void StartMesh(kgImportMesh& mesh, const char* name, const char* texture)
{
    mesh.Clear();
    mesh.m_Name.Assign(name);
    // Every vertex maps a palette column: without the flag the cache keeps
    // no texture coordinates and the whole model samples one texel edge.
    mesh.m_bHasTexCoords = true;
    kgImportMaterial material;
    material.m_Ambient = 0xFFFFFFFFu;
    material.m_Diffuse = 0xFFFFFFFFu;
    material.m_MaterialName.Assign(name);
    if (texture)
        material.m_TextureName.Assign(texture);
    mesh.m_Materials.push_back(material);
}

// ------------------------------------------------------------------ people

struct Shape {
    const char* name;
    float height; // top of the head
    float width;  // shoulders
    int lean;     // forward lean of the body, steps of 15 degrees
};
const Shape kShapes[] = {
    {"adult", 1.75f, 0.46f, 0}, {"child", 1.15f, 0.32f, 0}, {"senior", 1.65f, 0.44f, 1}, {"staff", 1.8f, 0.5f, 0}};

// A frame's pose: leg and arm swings (steps of 15 degrees, + forward),
// arms raised, bent over.
struct Pose {
    int legL, legR, armL, armR;
    bool armsUp;
    int bend;
};
// The thirteen visitor frames: 0 standing upright, 1 and 2 the strides of
// the brisk walk, 3 waiting, 4 to 6 cheering, 7 to 9 the stroll, 10 to 12
// the weary walk. Frame 0 is the brisk walk's passing step between its two
// strides, the frame of a visitor standing still on the path (choosing
// where to go) and of a spectator on the tiers of a stand or a view point,
// so it stands on its feet.
const Pose kVisitorPoses[13] = {{0, 0, 0, 0, false, 0},   {2, -2, -2, 2, false, 0}, {-2, 2, 2, -2, false, 0},
                                {0, 0, 1, 1, false, 0},   {0, 0, 0, 0, true, 0},    {1, 1, 0, 0, true, 0},
                                {0, 0, 3, 3, false, 0},   {0, 0, 0, 0, false, 0},   {1, -1, -1, 1, false, 0},
                                {-1, 1, 1, -1, false, 0}, {0, 0, 0, 0, false, 1},   {1, -1, 0, 0, false, 1},
                                {-1, 1, 0, 0, false, 1}};
// The five staff frames: standing, three of the walk, at work.
const Pose kStaffPoses[5] = {{0, 0, 0, 0, false, 0},
                             {2, -2, -2, 2, false, 0},
                             {0, 0, 0, 0, false, 0},
                             {-2, 2, 2, -2, false, 0},
                             {0, 0, 5, 5, false, 1}};

void BuildPerson(const Shape& shape, const Pose& pose, kgImportMesh& mesh)
{
    StartMesh(mesh, shape.name, nullptr);
    const float h = shape.height;
    const float hip = 0.5f * h;
    const float legLength = 0.5f * h;
    const float w = shape.width;
    const int bend = shape.lean + pose.bend;
    // Legs (trousers, column 2).
    HangingBox(mesh, {-0.12f * w / 0.46f, 0.0f, hip}, 0.07f * w / 0.46f, 0.08f, legLength, pose.legL, 2);
    HangingBox(mesh, {0.12f * w / 0.46f, 0.0f, hip}, 0.07f * w / 0.46f, 0.08f, legLength, pose.legR, 2);
    // Body (shirt, column 1), leaning forward (-y) by the bend.
    const float bodyLength = 0.32f * h;
    const float top = hip + bodyLength;
    const float shift = -0.1f * float(bend);
    HangingBox(mesh, {0.0f, shift, top}, w * 0.5f, 0.11f, bodyLength, 0, 1);
    // Arms (shirt) from the shoulders; raised arms point up.
    const float armLength = 0.36f * h;
    const int armL = pose.armsUp ? 11 : pose.armL;
    const int armR = pose.armsUp ? 11 : pose.armR;
    HangingBox(mesh, {-w * 0.5f - 0.05f, shift, top}, 0.05f, 0.05f, armLength, armL, 1);
    HangingBox(mesh, {w * 0.5f + 0.05f, shift, top}, 0.05f, 0.05f, armLength, armR, 1);
    // Head (skin, column 0) and hair or hat (column 3).
    const float head = 0.13f * h;
    HangingBox(mesh, {0.0f, shift * 1.2f, top + head + 0.02f}, head * 0.45f, head * 0.5f, head, 0, 0);
    HangingBox(mesh, {0.0f, shift * 1.2f + 0.02f, top + head + 0.06f}, head * 0.5f, head * 0.5f, 0.05f, 0, 3);
}

void BuildPersonFar(const Shape& shape, kgImportMesh& mesh)
{
    StartMesh(mesh, shape.name, nullptr);
    const float h = shape.height, w = shape.width;
    Box(mesh, {-w * 0.4f, -0.1f, 0.0f}, {w * 0.4f, 0.1f, 0.5f * h}, 2);
    Box(mesh, {-w * 0.5f, -0.12f, 0.5f * h}, {w * 0.5f, 0.12f, 0.85f * h}, 1);
    Box(mesh, {-0.08f, -0.08f, 0.85f * h}, {0.08f, 0.08f, h}, 0);
}

// Appearance skins: skin, shirt, trousers, hair or hat (0xAARRGGBB).
struct Skin {
    const char* name;
    std::uint32_t colours[4];
};
const Skin kSkins[] = {
    {"familyfather", {0xFFE0B090u, 0xFF3060C0u, 0xFF404040u, 0xFF503020u}},
    {"familymother", {0xFFF0C0A0u, 0xFFD04060u, 0xFF304080u, 0xFF806030u}},
    {"childboy", {0xFFE8B898u, 0xFFF0C020u, 0xFF2050A0u, 0xFF402010u}},
    {"childgirl", {0xFFF0C8A8u, 0xFFF080C0u, 0xFF8040A0u, 0xFFA06020u}},
    {"hooligan", {0xFFD8A080u, 0xFF202020u, 0xFF3070D0u, 0xFF101010u}},
    {"surfer", {0xFFE0B090u, 0xFF40A060u, 0xFF806040u, 0xFF302010u}},
    {"lovers", {0xFFC89070u, 0xFFB09060u, 0xFF605030u, 0xFFA08050u}},
    {"scientist", {0xFFF0C8A8u, 0xFFF0F0F0u, 0xFF404050u, 0xFF909090u}},
    {"blase", {0xFFB07850u, 0xFF60A0D0u, 0xFF504030u, 0xFF202020u}},
    {"seniorman", {0xFFE8C0A0u, 0xFF808070u, 0xFF505050u, 0xFFD0D0D0u}},
    {"seniorwoman", {0xFFF0C8B0u, 0xFFA070B0u, 0xFF606080u, 0xFFE0E0E0u}},
    {"tourist", {0xFFE8B090u, 0xFFF06030u, 0xFFE0D0A0u, 0xFFF0E080u}},
    {"vip", {0xFFE0B8A0u, 0xFF181818u, 0xFF181818u, 0xFF301808u}},
    {"keeper", {0xFFD8A888u, 0xFF507030u, 0xFF504020u, 0xFFC0A060u}},
    {"guard", {0xFFC89878u, 0xFF203050u, 0xFF203050u, 0xFF101820u}},
    {"technician", {0xFFE0B090u, 0xFFE08020u, 0xFF304060u, 0xFFF0D020u}},
};

// A 4 x 1 uncompressed 32-bit targa, top row first.
std::vector<std::uint8_t> Palette(const std::uint32_t colours[4])
{
    return TgaFromPixels(4, 1, [&](int x, int) { return colours[x]; });
}

// ------------------------------------------------------------------ buildings

struct Building {
    const char* name;
    int width, depth; // cells
    float height;     // metres of the body
    int seats;        // seat rows x 4 for the stands and view points
    bool smoke;       // a kitchen chimney
};
const Building kBuildings[] = {
    {"park_office", 6, 4, 3.5f, 0, false}, {"restaurant", 6, 6, 3.0f, 0, true},
    {"snack_bar", 3, 3, 2.5f, 0, true},    {"gift_shop", 4, 4, 2.8f, 0, false},
    {"toilets", 3, 2, 2.4f, 0, false},     {"view_point", 3, 4, 1.2f, 1, false},
    {"stand", 4, 4, 1.0f, 2, false},       {"security_post", 3, 3, 3.2f, 0, false},
    {"farm", 8, 6, 3.5f, 0, false},        {"station", 8, 3, 3.0f, 0, false},
    {"entrance", 6, 3, 4.0f, 0, false},    {"lunch_door", 2, 2, 2.5f, 0, false},
    {"statue_dino", 2, 2, 1.5f, 0, false}, {"stand_small", 2, 4, 1.0f, 1, false},
    {"stand_large", 8, 4, 1.0f, 3, false}, {"rock_garden", 3, 3, 0.8f, 0, false},
};

struct Bone {
    std::string name;
    int parent;
    V place;             // relative to the parent, centimetres
    bool turned = false; // turned half round about z (a seat facing +y)
};

void BuildSkeleton(const std::vector<Bone>& bones, kgSkeletonResource& skeleton)
{
    skeleton.Clear();
    for (const Bone& b : bones) {
        skeleton.m_Names.emplace_back(b.name.c_str());
        kmMatrix m;
        m.SetIdentity();
        m._41 = b.place.x;
        m._42 = b.place.y;
        m._43 = b.place.z;
        if (b.turned) {
            m._11 = -1.0f;
            m._22 = -1.0f;
        }
        skeleton.m_BindMatrices.push_back(m);
        skeleton.m_Parents.push_back(b.parent);
        skeleton.m_Flags.push_back(1);
        skeleton.m_Children.emplace_back();
    }
    for (std::size_t i = 1; i < bones.size(); ++i)
        skeleton.m_Children[std::size_t(bones[i].parent)].push_back(std::uint32_t(i));
}

// A clip of 60 frames (2 s at 30 a second): the root stays (its track
// brings centimetres to world units), the named bone turns about z once.
void BuildTurn(const std::vector<Bone>& bones, const char* turning, kgAnimResource& anim)
{
    anim.Clear();
    const std::int64_t last = 60 * kgTICKS_PER_FRAME;
    anim.m_Duration = last;
    for (std::size_t b = 0; b < bones.size(); ++b) {
        const bool turns = bones[b].name == turning;
        if (b != 0 && !turns)
            continue;
        kgAnimTrack track;
        track.m_Name.Assign(bones[b].name.c_str());
        const int keys = turns ? 9 : 2;
        for (int k = 0; k < keys; ++k) {
            kmMatrix m;
            m.SetIdentity();
            if (turns) {
                // 45 degrees a key: steps of 15 x 3, wrapped to -180..180.
                int steps = 3 * k;
                if (steps > 12)
                    steps -= 24;
                m._11 = Cos15(steps);
                m._12 = Sin15(steps);
                m._21 = -Sin15(steps);
                m._22 = Cos15(steps);
            }
            m._41 = bones[b].place.x;
            m._42 = bones[b].place.y;
            m._43 = bones[b].place.z;
            track.m_Keys.push_back(last * k / (keys - 1));
            track.m_Matrices.push_back(m);
        }
        anim.m_Tracks.push_back(track);
    }
}

// A door's clip of 60 frames: the root stays, the named bone (the leaf's
// hinge) swings a quarter turn about z, shut at the first frame and open at
// the last; the door plays it forward to open and backward to close.
void BuildSwing(const std::vector<Bone>& bones, const char* swinging, kgAnimResource& anim)
{
    anim.Clear();
    const std::int64_t last = 60 * kgTICKS_PER_FRAME;
    anim.m_Duration = last;
    for (std::size_t b = 0; b < bones.size(); ++b) {
        const bool swings = bones[b].name == swinging;
        if (b != 0 && !swings)
            continue;
        kgAnimTrack track;
        track.m_Name.Assign(bones[b].name.c_str());
        const int keys = swings ? 7 : 2;
        for (int k = 0; k < keys; ++k) {
            kmMatrix m;
            m.SetIdentity();
            if (swings) { // 15 degrees a key
                m._11 = Cos15(k);
                m._12 = Sin15(k);
                m._21 = -Sin15(k);
                m._22 = Cos15(k);
            }
            m._41 = bones[b].place.x;
            m._42 = bones[b].place.y;
            m._43 = bones[b].place.z;
            track.m_Keys.push_back(last * k / (keys - 1));
            track.m_Matrices.push_back(m);
        }
        anim.m_Tracks.push_back(track);
    }
}

bool WriteList(std::uint32_t kind, kgImportMeshList& list, const std::filesystem::path& path)
{
    kgVMeshXMdl model(kind);
    model.SetList(&list);
    return WriteEngineCache(model, path);
}

bool WriteOne(kgImportMesh& mesh, const std::filesystem::path& path)
{
    kgImportMeshList list;
    list.push_back(mesh);
    return WriteList(kgMODEL_KIND_MESH, list, path);
}

// The meshes that have triangles (a statue has no roof or sign).
void PushFilled(kgImportMeshList& list, const kgImportMesh& mesh)
{
    if (!mesh.m_Indices.empty())
        list.push_back(mesh);
}

bool WriteBuilding(const Building& b, const std::filesystem::path& folder)
{
    const float w = float(b.width) * 100.0f, d = float(b.depth) * 100.0f, h = b.height * 100.0f;
    const BuildingShape shape{b.name, w, d, h};
    std::vector<Bone> bones = {{"Root", -1, {0, 0, 0}},
                               {"Body", 0, {0, 0, 0}},
                               {"Roof", 1, {0, 0, h}},
                               {"Sign", 2, {0, 0, BuildingSignHeight(shape)}}};
    // Seats: rows of four across the width, stepping up towards -y, the
    // door's side, so that the spectators sit facing +y: the attraction the
    // seats stand against.
    for (int row = 0; row < b.seats; ++row)
        for (int i = 0; i < 4; ++i)
            bones.push_back({"DummyD" + std::to_string(row * 4 + i + 1),
                             1,
                             {(float(i) - 1.5f) * w / 4.5f, (0.5f - float(row)) * 60.0f, h + 40.0f * float(row)},
                             true});
    if (b.smoke)
        bones.push_back({"Part_Smoke", 1, {w * 0.3f, d * 0.3f, h + 120.0f}});
    float hinge[3];
    const bool door = BuildingDoorHinge(shape, hinge);
    if (door)
        bones.push_back({"Door", 1, {hinge[0], hinge[1], hinge[2]}});
    bool ok = true;
    kgSkeletonResource skeleton;
    BuildSkeleton(bones, skeleton);
    ok = WriteEngineCache(skeleton, folder / (std::string(b.name) + ".skel")) && ok;
    kgImportMesh body, roof, sign, leaf;
    BuildBuildingMeshes(shape, "palette.tga", body, roof, sign, leaf);
    kgImportMeshList list;
    PushFilled(list, body);
    PushFilled(list, roof);
    PushFilled(list, sign);
    PushFilled(list, leaf);
    ok = WriteList(kgMODEL_KIND_SKIN, list, folder / (std::string(b.name) + ".skin")) && ok;
    kgAnimResource anim;
    if (door)
        BuildSwing(bones, "Door", anim);
    else
        BuildTurn(bones, "Sign", anim);
    ok = WriteEngineCache(anim, folder / (std::string(b.name) + ".anim")) && ok;
    kgImportMesh far;
    BuildBuildingFar(shape, "palette.tga", far);
    ok = WriteOne(far, folder / (std::string(b.name) + "_far.mesh")) && ok;
    return ok;
}

bool WriteConstruction(const std::filesystem::path& folder)
{
    // A 3 x 3 cell scaffold; the crane's jib turns. The site's dust rises
    // from the top of the half-built shell, where the work goes on: from
    // down on the plinth the shell's walls hid it.
    const std::vector<Bone> bones = {{"Root", -1, {0, 0, 0}},
                                     {"Scaffold", 0, {0, 0, 0}},
                                     {"Crane", 1, {0, 0, 400.0f}},
                                     {"Part_ConstructionDust", 1, {0, 0, 120.0f}}};
    bool ok = true;
    kgSkeletonResource skeleton;
    BuildSkeleton(bones, skeleton);
    ok = WriteEngineCache(skeleton, folder / "construction.skel") && ok;
    kgImportMesh scaffold, crane, far;
    BuildConstructionMeshes("palette.tga", scaffold, crane, far);
    kgImportMeshList list;
    list.push_back(scaffold);
    list.push_back(crane);
    ok = WriteList(kgMODEL_KIND_SKIN, list, folder / "construction.skin") && ok;
    kgAnimResource anim;
    BuildTurn(bones, "Crane", anim);
    ok = WriteEngineCache(anim, folder / "construction.anim") && ok;
    ok = WriteOne(far, folder / "construction_far.mesh") && ok;
    return ok;
}

} // namespace

const std::vector<std::string>& BuildingModelNames()
{
    static const std::vector<std::string> names = RecordNames(kBuildings);
    return names;
}

const std::vector<std::string>& VisitorSkinNames()
{
    static const std::vector<std::string> names = RecordNames(kSkins);
    return names;
}

bool WriteParkModels(const std::filesystem::path& dataRoot)
{
    const EngineScope engine;
    bool ok = true;
    const std::filesystem::path people = dataRoot / "graphics" / "actors" / "people";
    for (const Shape& shape : kShapes) {
        const bool staff = std::string(shape.name) == "staff";
        const int frames = staff ? 5 : 13;
        for (int f = 0; f < frames; ++f) {
            kgImportMesh mesh;
            BuildPerson(shape, staff ? kStaffPoses[f] : kVisitorPoses[f], mesh);
            const std::string n = std::string(shape.name) + "_f" + (f < 10 ? "0" : "") + std::to_string(f) + ".mesh";
            ok = WriteOne(mesh, people / n) && ok;
        }
        kgImportMesh far;
        BuildPersonFar(shape, far);
        ok = WriteOne(far, people / (std::string(shape.name) + "_far.mesh")) && ok;
    }
    for (const Skin& s : kSkins) {
        const std::vector<std::uint8_t> tga = Palette(s.colours);
        ok = ToolWriteFile(people / "skins" / (std::string(s.name) + ".tga"), tga.data(), tga.size()) && ok;
    }
    const std::filesystem::path buildings = dataRoot / "graphics" / "buildings";
    for (const Building& b : kBuildings)
        ok = WriteBuilding(b, buildings / b.name) && ok;
    ok = WriteConstruction(buildings / "construction") && ok;
    const std::vector<std::uint8_t> atlas = BuildingAtlas();
    ok = ToolWriteFile(buildings / "palette.tga", atlas.data(), atlas.size()) && ok;
    if (BuildingAtlasOverflowed()) {
        std::fprintf(stderr, "modelgen: the buildings asked for more colours than their atlas holds\n");
        ok = false;
    }
    // The buildings' shadow in the ground texture: every model painted in one
    // translucent black.
    const std::uint32_t shadow[4] = {0x60000000u, 0x60000000u, 0x60000000u, 0x60000000u};
    const std::vector<std::uint8_t> shadowImage = Palette(shadow);
    ok = ToolWriteFile(dataRoot / "graphics" / "textures" / "buildings" / "shadow.tga", shadowImage.data(),
                       shadowImage.size()) &&
         ok;
    const std::filesystem::path objects = dataRoot / "graphics" / "landscape";
    for (const std::string& name : LandscapeObjectNames()) {
        for (bool far : {false, true}) {
            kgImportMesh mesh;
            BuildLandscapeObject(name, far, mesh);
            ok = WriteOne(mesh, objects / (name + (far ? "_far.mesh" : ".mesh"))) && ok;
        }
    }
    const std::vector<std::uint8_t> objectPalette = LandscapePalette();
    ok = ToolWriteFile(objects / "palette.tga", objectPalette.data(), objectPalette.size()) && ok;
    // The not-connected icon over a building no road reaches: a red ring
    // with a bar across, 32 x 32.
    {
        const std::vector<std::uint8_t> icon = TgaFromPixels(32, 32, [](int x, int y) {
            const int dx = 2 * x - 31, dy = 2 * y - 31, r2 = dx * dx + dy * dy;
            const bool ring = r2 <= 30 * 30 && r2 >= 22 * 22;
            const bool bar = dx + dy >= -4 && dx + dy <= 4 && r2 <= 24 * 24;
            const bool inside = r2 < 22 * 22;
            const std::uint32_t a = ring || bar ? 255 : (inside ? 160 : 0);
            const std::uint32_t red = ring || bar ? 220 : 255, green = ring || bar ? 30 : 255, blue = green;
            return a << 24 | red << 16 | green << 8 | blue;
        });
        ok = ToolWriteFile(dataRoot / "graphics" / "textures" / "actors" / "billboard" / "indics_not_connected.tga",
                           icon.data(), icon.size()) &&
             ok;
    }
    ok = WriteEffectSequences(dataRoot) && ok;
    return ok;
}

} // namespace modelgen
