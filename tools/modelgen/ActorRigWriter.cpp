#include "ActorRigWriter.h"

#include <algorithm>

#include "FlexWriter.h"

namespace modelgen {

namespace {

constexpr int kBoneCount = 7;
const char* const kBoneNames[kBoneCount] = {"Root",       "Bip01_Pelvis", "Bip01_Spine", "Bip01_Neck",
                                            "Bip01_Head", "Crest",        "Bip01_Tail"};
const int kParents[kBoneCount] = {-1, 0, 1, 2, 3, 4, 1};

struct Offset {
    float x, y, z;
};

// Bind translations relative to the parent, centimetres; the bone order is
// the same in both rigs, only the proportions differ.
const Offset kRaptorBones[kBoneCount] = {{0, 0, 0},  {0, 0, 90}, {30, 0, 0},  {40, 0, 20},
                                         {35, 0, 0}, {0, 0, 10}, {-70, 0, 0}};
const Offset kStegoBones[kBoneCount] = {{0, 0, 0},  {0, 0, 70}, {50, 0, 0},  {25, 0, 5},
                                        {25, 0, 0}, {0, 0, 8},  {-50, 0, 0}};

// A box of the body around a bone, relative to the bone's bind place.
struct Box {
    int bone;
    Offset lo, hi;
};

const Box kRaptorBoxes[] = {
    {1, {-15, -12, -12}, {15, 12, 12}}, {2, {0, -10, -10}, {40, 10, 12}}, {3, {0, -5, -5}, {35, 5, 5}},
    {4, {0, -8, -6}, {30, 8, 8}},       {6, {-70, -6, -6}, {0, 6, 6}},
};
const Box kStegoBoxes[] = {
    {1, {-25, -25, -20}, {25, 25, 25}}, {2, {0, -22, -18}, {50, 22, 28}}, {3, {0, -8, -8}, {25, 8, 8}},
    {4, {0, -9, -7}, {22, 9, 7}},       {6, {-50, -10, -8}, {0, 10, 8}},
};
constexpr int kBoxCount = 5;

const Offset* Bones(ActorRig rig) { return rig == ActorRig::Raptor ? kRaptorBones : kStegoBones; }
const Box* Boxes(ActorRig rig) { return rig == ActorRig::Raptor ? kRaptorBoxes : kStegoBoxes; }

Offset World(ActorRig rig, int bone)
{
    Offset w{0, 0, 0};
    for (int b = bone; b >= 0; b = kParents[b]) {
        w.x += Bones(rig)[b].x;
        w.y += Bones(rig)[b].y;
        w.z += Bones(rig)[b].z;
    }
    return w;
}

// A rotation (3 x 3, row-vector form) and a translation row, row by row.
std::string Matrix(const float r[9], float x, float y, float z)
{
    std::string o;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            o += Real(r[row * 3 + col]) + ",";
        o += "0.0,";
    }
    return o + Real(x) + "," + Real(y) + "," + Real(z) + ",1.0";
}

const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The vertices, faces and material of boxes (corner c of box b is vertex
// 8b + c) as the inside of a Mesh block.
std::string BoxGeometry(const Offset* lo, const Offset* hi, int boxes, const char* colour)
{
    std::string o = " " + std::to_string(boxes * 8) + ";\n";
    for (int b = 0; b < boxes; ++b)
        for (int c = 0; c < 8; ++c) {
            const float x = (c & 1) ? hi[b].x : lo[b].x;
            const float y = (c & 2) ? hi[b].y : lo[b].y;
            const float z = (c & 4) ? hi[b].z : lo[b].z;
            o.append(" ").append(Real(x)).append(";").append(Real(y)).append(";").append(Real(z)).append(";");
            o += (b == boxes - 1 && c == 7) ? ";\n" : ",\n";
        }
    // Six sides of two triangles each, counter-clockwise seen from outside.
    static const int kSides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    o += " " + std::to_string(boxes * 12) + ";\n";
    for (int b = 0; b < boxes; ++b)
        for (int s = 0; s < 6; ++s) {
            const int* q = kSides[s];
            const int base = b * 8;
            const bool last = b == boxes - 1 && s == 5;
            o += " 3;" + std::to_string(base + q[0]) + "," + std::to_string(base + q[1]) + "," +
                 std::to_string(base + q[2]) + ";,\n";
            o += " 3;" + std::to_string(base + q[0]) + "," + std::to_string(base + q[2]) + "," +
                 std::to_string(base + q[3]) + (last ? ";;\n" : ";,\n");
        }
    o += " MeshMaterialList {\n  1;\n  " + std::to_string(boxes * 12) + ";\n";
    for (int f = 0; f < boxes * 12; ++f)
        o += std::string("  0") + (f == boxes * 12 - 1 ? ";;\n" : ",\n");
    o += std::string("  Material {\n   ") + colour + "\n   10.0;\n   0.2;0.2;0.2;;\n   0.0;0.0;0.0;;\n  }\n }\n";
    return o;
}

// The body in mesh space (the bind pose), with its skin when asked.
std::string Body(ActorRig rig, bool skin)
{
    Offset lo[kBoxCount], hi[kBoxCount];
    for (int b = 0; b < kBoxCount; ++b) {
        const Box& box = Boxes(rig)[b];
        const Offset w = World(rig, box.bone);
        lo[b] = {w.x + box.lo.x, w.y + box.lo.y, w.z + box.lo.z};
        hi[b] = {w.x + box.hi.x, w.y + box.hi.y, w.z + box.hi.z};
    }
    std::string o = "Mesh Body {\n";
    o += BoxGeometry(lo, hi, kBoxCount, rig == ActorRig::Raptor ? "0.4;0.6;0.2;1.0;;" : "0.6;0.5;0.3;1.0;;");
    if (skin) {
        o += " XSkinMeshHeader {\n  1;\n  3;\n  " + std::to_string(kBoxCount) + ";\n }\n";
        for (int b = 0; b < kBoxCount; ++b) {
            const int bone = Boxes(rig)[b].bone;
            const Offset w = World(rig, bone);
            o += " SkinWeights {\n  \"" + std::string(kBoneNames[bone]) + "\";\n  8;\n";
            for (int c = 0; c < 8; ++c)
                o += "  " + std::to_string(b * 8 + c) + (c == 7 ? ";\n" : ",\n");
            for (int c = 0; c < 8; ++c)
                o += std::string("  1.0") + (c == 7 ? ";\n" : ",\n");
            // Mesh space to bone space: the inverse of the bone's bind place.
            o += "  " + Matrix(kIdentity, -w.x, -w.y, -w.z) + ";;\n }\n";
        }
    }
    return o + "}\n";
}

void WriteFrames(std::string& o, ActorRig rig, int bone, const std::string& indent)
{
    const Offset& b = Bones(rig)[bone];
    o += indent + "Frame " + kBoneNames[bone] + " {\n";
    o += indent + " FrameTransformMatrix {\n" + indent + "  " + Matrix(kIdentity, b.x, b.y, b.z) + ";;\n" + indent +
         " }\n";
    for (int c = 0; c < kBoneCount; ++c)
        if (kParents[c] == bone)
            WriteFrames(o, rig, c, indent + " ");
    o += indent + "}\n";
}

const char* const kHeader = "xof 0303txt 0032\n";

} // namespace

std::string WriteXActorSkeleton(ActorRig rig)
{
    std::string o = kHeader + Body(rig, true);
    WriteFrames(o, rig, 0, "");
    return o;
}

std::string WriteXActorMesh(ActorRig rig) { return kHeader + Body(rig, false); }

std::string WriteXActorSkin(ActorRig rig)
{
    // The crest and the marker in their bones' own space.
    const Offset crestLo{-6, -2, 0}, crestHi{6, 2, rig == ActorRig::Raptor ? 14.0f : 22.0f};
    const Offset markLo{-2, -2, -2}, markHi{2, 2, 2};
    std::string o = kHeader + Body(rig, true);
    o += "Mesh Crest {\n" + BoxGeometry(&crestLo, &crestHi, 1, "0.8;0.2;0.1;1.0;;") + "}\n";
    o += "Mesh Bip01_Marker {\n" + BoxGeometry(&markLo, &markHi, 1, "1.0;1.0;0.0;1.0;;") + "}\n";
    return o;
}

std::string WriteXActorAnimation(ActorRig rig)
{
    // Turns with their cosines and sines written out, so that the text does
    // not depend on the maths library: the raptor swings its neck about z
    // by 45 degrees, the stego its tail by 30.
    struct Turn {
        float c, s;
    };
    const bool raptor = rig == ActorRig::Raptor;
    const int moving = raptor ? 3 : 6;
    const Turn zero{1.0f, 0.0f};
    const Turn plus = raptor ? Turn{0.707107f, 0.707107f} : Turn{0.866025f, 0.5f};
    const Turn minus{plus.c, -plus.s};
    const Turn keys[5] = {zero, plus, zero, minus, zero};

    std::string o = std::string(kHeader) + "AnimationSet " + (raptor ? "raptor" : "stego") + " {\n";
    for (int bone = 0; bone < kBoneCount; ++bone) {
        const Offset& b = Bones(rig)[bone];
        // Five keys on every track, so that the two rigs' tracks blend key
        // by key.
        const int count = 5;
        o += " Animation {\n  AnimationKey {\n   4;\n   " + std::to_string(count) + ";\n";
        for (int k = 0; k < count; ++k) {
            const Turn t = bone == moving ? keys[k] : zero;
            const float r[9] = {t.c, t.s, 0, -t.s, t.c, 0, 0, 0, 1};
            o += "   " + std::to_string(k * 432) + ";16;" + Matrix(r, b.x, b.y, b.z) +
                 (k == count - 1 ? ";;;\n" : ";;,\n");
        }
        o += "  }\n  { " + std::string(kBoneNames[bone]) + " }\n }\n";
    }
    return o + "}\n";
}

} // namespace modelgen
