/*
 * Builds, as strings, the DirectX text files of two simple dinosaur rigs: a skeleton with its
 * skinned body, a plain mesh, a skin with extra parts, and an animation. Constant tables of bones
 * and boxes drive everything; the rig only picks which table is read. World adds up the bones'
 * offsets to place the boxes in the model's space, while the frames and animation keys use each
 * offset relative to its parent. The outputs are tied together by bone names, so the skin weights,
 * frames and animation tracks all take them from the same table.
 */
#include "ActorRigWriter.h"

#include <algorithm>

#include "XBoxRig.h"

namespace modelgen {

namespace {

constexpr int kBoneCount = 7;
const char* const kBoneNames[kBoneCount] = {"Root",       "Bip01_Pelvis", "Bip01_Spine", "Bip01_Neck",
                                            "Bip01_Head", "Crest",        "Bip01_Tail"};
// Parallel to the names: the spine and the tail both hang on the pelvis. The root's -1 ends the
// walk in World, and the links must form no loop or that walk would not end.
const int kParents[kBoneCount] = {-1, 0, 1, 2, 3, 4, 1};

struct Offset {
    float x, y, z;
};

// Bind translations relative to the parent, centimetres; the bone order is
// the same in both rigs, only the proportions differ.
const Offset kRaptorBones[kBoneCount] = {{0, 0, 0},  {0, 0, 90}, {30, 0, 0}, {40, 0, 20},
                                         {35, 0, 0}, {0, 0, 10}, {-70, 0, 0}};
const Offset kStegoBones[kBoneCount] = {{0, 0, 0},  {0, 0, 70}, {50, 0, 0}, {25, 0, 5},
                                        {25, 0, 0}, {0, 0, 8},  {-50, 0, 0}};

// A box of the body around a bone, relative to the bone's bind place.
struct Box {
    // An index into the bone tables. The root and the crest bone have no box here.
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
// Must equal the length of both box tables, whose sizes the compiler does not compare with it.
constexpr int kBoxCount = 5;

const Offset* Bones(ActorRig rig) { return rig == ActorRig::Raptor ? kRaptorBones : kStegoBones; }
const Box* Boxes(ActorRig rig) { return rig == ActorRig::Raptor ? kRaptorBoxes : kStegoBoxes; }

Offset World(ActorRig rig, int bone)
{
    Offset w{0, 0, 0};
    // Adding offsets is enough because no bone is turned in the bind pose. The raptor's head comes
    // to x = 35 + 40 + 30 = 105 and z = 20 + 90 = 110.
    for (int b = bone; b >= 0; b = kParents[b]) {
        w.x += Bones(rig)[b].x;
        w.y += Bones(rig)[b].y;
        w.z += Bones(rig)[b].z;
    }
    return w;
}

std::string Body(ActorRig rig, bool skin)
{
    XBox boxes[kBoxCount];
    for (int b = 0; b < kBoxCount; ++b) {
        const Box& box = Boxes(rig)[b];
        const Offset w = World(rig, box.bone);
        boxes[b] = {{w.x + box.lo.x, w.y + box.lo.y, w.z + box.lo.z}, {w.x + box.hi.x, w.y + box.hi.y, w.z + box.hi.z}};
    }
    std::string o = "Mesh Body {\n";
    o += XBoxGeometry(boxes, kBoxCount, rig == ActorRig::Raptor ? "0.4;0.6;0.2;1.0;;" : "0.6;0.5;0.3;1.0;;");
    if (skin) {
        // The numbers are the most weights per vertex, the most per face, and the bones used. The
        // last can be the box count because each box has a bone of its own.
        o += " XSkinMeshHeader {\n  1;\n  3;\n  " + std::to_string(kBoxCount) + ";\n }\n";
        for (int b = 0; b < kBoxCount; ++b) {
            const int bone = Boxes(rig)[b].bone;
            const Offset w = World(rig, bone);
            o += XBoxSkinWeights(b, kBoneNames[bone], w.x, w.y, w.z);
        }
    }
    return o + "}\n";
}

void WriteFrames(std::string& o, ActorRig rig, int bone, const std::string& indent)
{
    const Offset& b = Bones(rig)[bone];
    o += indent + "Frame " + kBoneNames[bone] + " {\n";
    o += indent + " FrameTransformMatrix {\n" + indent + "  " + XFrameMatrix(kXIdentity, b.x, b.y, b.z) + ";;\n" +
         indent + " }\n";
    // Children are written before the closing brace, so they nest inside their parent and their
    // offsets stay relative to it.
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
    const XBox crest{{-6, -2, 0}, {6, 2, rig == ActorRig::Raptor ? 14.0f : 22.0f}};
    const XBox mark{{-2, -2, -2}, {2, 2, 2}};
    std::string o = kHeader + Body(rig, true);
    o += "Mesh Crest {\n" + XBoxGeometry(&crest, 1, "0.8;0.2;0.1;1.0;;") + "}\n";
    o += "Mesh Bip01_Marker {\n" + XBoxGeometry(&mark, 1, "1.0;1.0;0.0;1.0;;") + "}\n";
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
    // Starts and ends at rest, so the motion can repeat without a jump.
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
            // The rows are the turned axes: at the raptor's second key the neck's x axis becomes
            // (0.707, 0.707, 0).
            const float r[9] = {t.c, t.s, 0, -t.s, t.c, 0, 0, 0, 1};
            // Each key holds the full matrix, so the bone's offset is repeated; without it the
            // bone would sit on its parent. Times run from 0 to 1728, and the last key closes the
            // list.
            o += "   " + std::to_string(k * 432) + ";16;" + XFrameMatrix(r, b.x, b.y, b.z) +
                 (k == count - 1 ? ";;;\n" : ";;,\n");
        }
        o += "  }\n  { " + std::string(kBoneNames[bone]) + " }\n }\n";
    }
    return o + "}\n";
}

} // namespace modelgen
