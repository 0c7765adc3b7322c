#include "CreatureWriter.h"

#include <algorithm>
#include <vector>

#include "FlexWriter.h"

namespace modelgen {

namespace {

struct Bone {
    const char* name;
    int parent;
    float x, y, z; // bind translation relative to the parent, centimetres
};

// Root at the origin, the body one metre up, neck and head forward along x,
// tail backward.
const Bone kBones[] = {
    {"Root", -1, 0, 0, 0},  {"Body", 0, 0, 0, 100}, {"Neck", 1, 60, 0, 0},
    {"Head", 2, 40, 0, 0},  {"Tail", 1, -60, 0, 0},
};
constexpr int kBoneCount = 5;

struct Box {
    int bone;
    float lo[3], hi[3];
};

// One box per bone but the root, in mesh space (the bind pose).
const Box kBoxes[] = {
    {1, {-60, -20, 80}, {60, 20, 120}},
    {2, {60, -8, 92}, {100, 8, 108}},
    {3, {100, -15, 85}, {140, 15, 115}},
    {4, {-120, -5, 95}, {-60, 5, 105}},
};

void World(int bone, float out[3])
{
    out[0] = out[1] = out[2] = 0;
    for (int b = bone; b >= 0; b = kBones[b].parent) {
        out[0] += kBones[b].x;
        out[1] += kBones[b].y;
        out[2] += kBones[b].z;
    }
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

void WriteFrames(std::string& o, int bone, const std::string& indent)
{
    const Bone& b = kBones[bone];
    o += indent + "Frame " + b.name + " {\n";
    o += indent + " FrameTransformMatrix {\n" + indent + "  " + Matrix(kIdentity, b.x, b.y, b.z) + ";;\n" + indent +
         " }\n";
    for (int c = 0; c < kBoneCount; ++c)
        if (kBones[c].parent == bone)
            WriteFrames(o, c, indent + " ");
    o += indent + "}\n";
}

} // namespace

std::string WriteXCreature()
{
    std::string o = "xof 0303txt 0032\n";
    o += "Mesh CreatureMesh {\n";
    const int boxes = int(sizeof kBoxes / sizeof kBoxes[0]);
    o += " " + std::to_string(boxes * 8) + ";\n";
    for (int b = 0; b < boxes; ++b)
        for (int c = 0; c < 8; ++c) {
            const Box& box = kBoxes[b];
            const float x = (c & 1) ? box.hi[0] : box.lo[0];
            const float y = (c & 2) ? box.hi[1] : box.lo[1];
            const float z = (c & 4) ? box.hi[2] : box.lo[2];
            o.append(" ").append(Real(x)).append(";").append(Real(y)).append(";").append(Real(z)).append(";");
            o += (b == boxes - 1 && c == 7) ? ";\n" : ",\n";
        }
    // Six sides of two triangles each, wound counter-clockwise seen from
    // outside.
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
    o += "  Material {\n   0.6;0.7;0.3;1.0;;\n   10.0;\n   0.2;0.2;0.2;;\n   0.0;0.0;0.0;;\n  }\n }\n";
    o += " XSkinMeshHeader {\n  1;\n  3;\n  " + std::to_string(boxes) + ";\n }\n";
    for (int b = 0; b < boxes; ++b) {
        const Box& box = kBoxes[b];
        float w[3];
        World(box.bone, w);
        o += " SkinWeights {\n  \"" + std::string(kBones[box.bone].name) + "\";\n  8;\n";
        for (int c = 0; c < 8; ++c)
            o += "  " + std::to_string(b * 8 + c) + (c == 7 ? ";\n" : ",\n");
        for (int c = 0; c < 8; ++c)
            o += std::string("  1.0") + (c == 7 ? ";\n" : ",\n");
        // Mesh space to bone space: the inverse of the bone's bind place.
        o += "  " + Matrix(kIdentity, -w[0], -w[1], -w[2]) + ";;\n }\n";
    }
    o += "}\n";
    WriteFrames(o, 0, "");
    return o;
}

std::string WriteXCreatureAnimation(const std::string& name)
{
    // Quarter and eighth turns with their cosines and sines written out, so
    // that the text does not depend on the maths library.
    struct Turn {
        float c, s;
    };
    const bool swing = name == "swing";
    const Turn zero{1.0f, 0.0f};
    const Turn plus = swing ? Turn{0.707107f, 0.707107f} : Turn{0.866025f, 0.5f};
    const Turn minus{plus.c, -plus.s};
    const Turn keys[5] = {zero, plus, zero, minus, zero};

    std::string o = "xof 0303txt 0032\nAnimationSet " + name + " {\n";
    for (int bone = 0; bone < kBoneCount; ++bone) {
        const Bone& b = kBones[bone];
        const bool neck = bone == 2;
        const bool tail = bone == 4 && swing;
        const bool moving = neck || tail;
        const int count = moving ? 5 : 1;
        o += " Animation {\n  AnimationKey {\n   4;\n   " + std::to_string(count) + ";\n";
        for (int k = 0; k < count; ++k) {
            Turn t = moving ? keys[k] : zero;
            if (tail)
                t.s = -t.s;
            float r[9];
            if (swing) { // about z
                const float m[9] = {t.c, t.s, 0, -t.s, t.c, 0, 0, 0, 1};
                std::copy(m, m + 9, r);
            } else { // about y
                const float m[9] = {t.c, 0, -t.s, 0, 1, 0, t.s, 0, t.c};
                std::copy(m, m + 9, r);
            }
            o += "   " + std::to_string(k * 1200) + ";16;" + Matrix(r, b.x, b.y, b.z) +
                 (k == count - 1 ? ";;;\n" : ";;,\n");
        }
        o += "  }\n  { " + std::string(b.name) + " }\n }\n";
    }
    o += "}\n";
    return o;
}

} // namespace modelgen
