/*
 * Builds .x text for a five-bone test creature made of boxes, and for its animations. The kBones
 * table drives both outputs: the model text takes its nested frames and skin offsets from it, and
 * the animation text its track names and key translations. Since the two texts are joined only by
 * bone name and bind translation, a change to the table means writing both again.
 */
#include "CreatureWriter.h"

#include <algorithm>
#include <vector>

#include "XBoxRig.h"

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
    {"Root", -1, 0, 0, 0}, {"Body", 0, 0, 0, 100}, {"Neck", 1, 60, 0, 0}, {"Head", 2, 40, 0, 0}, {"Tail", 1, -60, 0, 0},
};
// Must equal the number of rows in kBones, because the loops index the table up to it.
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

// Adds up translations from the bone to the root, whose parent of -1 ends the loop. Plain sums
// suffice because every bind rotation is identity: Head gives x = 40 + 60 = 100, z = 100.
void World(int bone, float out[3])
{
    out[0] = out[1] = out[2] = 0;
    for (int b = bone; b >= 0; b = kBones[b].parent) {
        out[0] += kBones[b].x;
        out[1] += kBones[b].y;
        out[2] += kBones[b].z;
    }
}

void WriteFrames(std::string& o, int bone, const std::string& indent)
{
    const Bone& b = kBones[bone];
    o += indent + "Frame " + b.name + " {\n";
    o += indent + " FrameTransformMatrix {\n" + indent + "  " + XFrameMatrix(kXIdentity, b.x, b.y, b.z) + ";;\n" +
         indent + " }\n";
    // Children are written before this frame's closing brace, since nesting alone expresses the
    // hierarchy.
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
    std::vector<XBox> geometry;
    for (const Box& box : kBoxes)
        geometry.push_back({{box.lo[0], box.lo[1], box.lo[2]}, {box.hi[0], box.hi[1], box.hi[2]}});
    o += XBoxGeometry(geometry.data(), boxes, "0.6;0.7;0.3;1.0;;");
    o += " XSkinMeshHeader {\n  1;\n  3;\n  " + std::to_string(boxes) + ";\n }\n";
    // b numbers the boxes in the order they entered the geometry, so each box's vertices follow
    // its own bone.
    for (int b = 0; b < boxes; ++b) {
        const Box& box = kBoxes[b];
        float w[3];
        World(box.bone, w);
        o += XBoxSkinWeights(b, kBones[box.bone].name, w[0], w[1], w[2]);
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
    // Any name but "swing" gets the 30 degree turn about y; "swing" turns 45 degrees about z.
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
        // A still bone gets a single key holding its bind place.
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
            // Keys fall at 0, 1200, 2400, 3600 and 4800 ticks, each a 16-number matrix that
            // includes the bind translation.
            o += "   " + std::to_string(k * 1200) + ";16;" + XFrameMatrix(r, b.x, b.y, b.z) +
                 (k == count - 1 ? ";;;\n" : ";;,\n");
        }
        o += "  }\n  { " + std::string(b.name) + " }\n }\n";
    }
    o += "}\n";
    return o;
}

} // namespace modelgen
