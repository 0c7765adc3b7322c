#include "DinosaurWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "../ToolFile.h"
#include "EngineScope.h"
#include "RecordNames.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgAnimResource.h"
#include "graph/kgImportMesh.h"
#include "graph/kgModelResource.h"
#include "graph/kgSkeletonResource.h"
#include "graph/kgVMeshXMdl.h"

namespace modelgen {

namespace {

// ------------------------------------------------------------------ species

struct Species {
    const char* name;
    bool quadruped;
    float hip;   // hip height
    float body;  // pelvis to chest
    float width; // half width at the hips
    float neck;  // neck length
    float rise;  // how much of the neck climbs
    float head;  // head length
    float tail;  // tail length
    float arm;   // arm length of a biped (a quadruped's reaches the ground)
    float girth; // body half thickness
    std::uint32_t colour;
    // The build the mesh gives the species, as factors of the girth and head:
    float broad;     // the belly's half width
    float deep;      // the belly's half height (a high back, a deep chest)
    float neckWidth; // the neck's half width at its base
    float skull;     // the head's thickness against its length
    float limbs;     // the legs' and arms' thickness
    // A quadruped's shoulders above (or below) its hips, as a share of the
    // hip height: a giraffe-like front or a low front with a high rump.
    float withers;
    // The species' marks, as factors of the head (frill, horns) or of the
    // girth (the rest); 0 for a species without them.
    float frill;                // a bony shield behind the skull
    float browHorns;            // two horns over the eyes
    float noseHorn;             // a horn on the snout
    float plates;               // a row of plates (or, low and broad, armour) on the back
    float plateBase;            // the plates' length along the back against their height
    float spikes;               // four spikes at the tail's end
    float studs;                // spikes along the flanks
    float club;                 // a bony club closing the tail
    float plateSpread;          // the plates' distance from the back's middle line, a share of its half width
    std::uint32_t belly, marks; // colours of the belly and of horns, plates, spikes
};

// Eight allele models, in the genetics' allele order. A pure-bred dinosaur
// is drawn at its model's size (metres, one a park cell), so the models
// keep near the genetics' lengths and leg heights of their species.
const Species kSpecies[] = {
    // Small, slim and long-tailed, a narrow snout.
    {"Compy", false,       0.35f, 0.3f, 0.07f, 0.2f, 0.6f, 0.14f,       0.4f,       0.12f,
     0.09f,   0xFF6E8E36u, 0.9f,  1.1f, 0.45f, 0.9f, 1.0f, 0.0f,        0.0f,       0.0f,
     0.0f,    0.0f,        1.0f,  0.0f, 0.0f,  0.0f, 0.0f, 0xFFC8C890u, 0xFF505030u},
    // Lean, a long low head and a stiff tail.
    {"Raptor", false,       0.9f, 0.8f,  0.15f, 0.45f, 0.6f, 0.35f,       1.5f,       0.4f,
     0.22f,    0xFF9A7040u, 0.9f, 1.15f, 0.45f, 0.85f, 1.0f, 0.0f,        0.0f,       0.0f,
     0.0f,     0.0f,        1.0f, 0.0f,  0.0f,  0.0f,  0.0f, 0xFFD8C8A0u, 0xFF403020u},
    // A deep chest, thick neck, massive head and thighs, tiny arms.
    {"Rex", false, 2.8f, 3.0f, 0.5f, 0.9f, 0.4f, 1.4f, 4.5f, 0.7f, 0.9f, 0xFF6A5A3Au, 0.95f,       1.35f,      0.6f,
     1.25f, 1.15f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,        0xFFB8A888u, 0xFFE8E0C8u},
    // A barrel body low on thick legs, a big beaked head with three horns
    // and a wide frill.
    {"Trike", true,  1.5f, 3.4f, 0.6f, 0.5f, 0.1f, 1.8f, 2.4f, 0.0f, 0.9f, 0xFF5A7A5Au, 1.2f,        1.1f,       0.65f,
     0.9f,    1.05f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,        0xFFA8B890u, 0xFFE8E0C0u},
    // A narrow body with a high arched back, a small low head, a double
    // row of plates and four tail spikes.
    {"Stego", true, 1.8f,   3.0f, 0.6f, 0.45f, 0.1f, 0.6f, 2.2f, 0.0f, 1.0f, 0xFF7A6A4Au, 0.85f,       1.45f,      0.4f,
     0.8f,    1.0f, -0.25f, 0.0f, 0.0f, 0.0f,  1.2f, 1.7f, 1.0f, 0.0f, 0.0f, 0.12f,       0xFFC0B090u, 0xFFB05830u},
    // A heavy body, a long thin neck carried high and a small head.
    {"Brachio", true,        4.4f, 5.5f,  0.9f,  7.0f, 0.85f, 1.0f,        8.0f,       0.0f,
     1.4f,      0xFF6A7A8Au, 1.0f, 1.15f, 0.32f, 0.9f, 0.9f,  0.3f,        0.0f,       0.0f,
     0.0f,      0.0f,        1.0f, 0.0f,  0.0f,  0.0f, 0.0f,  0xFFB0B8C0u, 0xFF404850u},
    // Slim and upright, a small head on a long neck, long legs.
    {"Mimus", false, 1.4f, 1.0f, 0.2f, 0.9f, 0.8f, 0.3f, 1.6f, 0.6f, 0.3f, 0xFFA08850u, 0.85f,       1.1f,       0.4f,
     1.0f,    0.9f,  0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,        0xFFE0D8B8u, 0xFF504020u},
    // Wide and flat, close to the ground, a broad low head, armour on the
    // back, spikes on the flanks and a club on the tail.
    {"Anky", true, 1.1f, 2.6f, 0.7f, 0.4f, 0.0f,  0.7f, 2.2f, 0.0f, 0.8f, 0xFF6A6050u, 1.45f,       0.8f,       0.6f,
     0.85f,  1.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.35f, 2.2f, 0.0f, 1.0f, 1.0f, 0.45f,       0xFFA89880u, 0xFF484038u},
};

// ------------------------------------------------------------------ bones

struct BoneDef {
    const char* name;
    const char* parent;
};

// The bone order every model shares (the animations are resampled against
// the first model, so the order must not differ).
const BoneDef kBones[] = {
    {"Bip01", nullptr},
    {"Bip01_Pelvis", "Bip01"},
    {"Bip01_Spine", "Bip01_Pelvis"},
    {"Bip01_Spine1", "Bip01_Spine"},
    {"Bip01_Spine2", "Bip01_Spine1"},
    {"Bip01_Spine3", "Bip01_Spine2"},
    {"Bip01_Neck", "Bip01_Spine3"},
    {"Bip01_Neck1", "Bip01_Neck"},
    {"Bip01_Neck2", "Bip01_Neck1"},
    {"Bip01_Head", "Bip01_Neck2"},
    {"Bip01_Ponytail1", "Bip01_Head"},
    {"Bip01_Ponytail2", "Bip01_Ponytail1"},
    {"Bip01_L_Clavicle", "Bip01_Spine1"},
    {"Bip01_L_UpperArm", "Bip01_L_Clavicle"},
    {"Bip01_L_Forearm", "Bip01_L_UpperArm"},
    {"Bip01_L_Hand", "Bip01_L_Forearm"},
    {"Bip01_L_Finger0", "Bip01_L_Hand"},
    {"Bip01_R_Clavicle", "Bip01_Spine1"},
    {"Bip01_R_UpperArm", "Bip01_R_Clavicle"},
    {"Bip01_R_Forearm", "Bip01_R_UpperArm"},
    {"Bip01_R_Hand", "Bip01_R_Forearm"},
    {"Bip01_R_Finger0", "Bip01_R_Hand"},
    {"Bip01_L_Thigh", "Bip01_Pelvis"},
    {"Bip01_L_Calf", "Bip01_L_Thigh"},
    {"Bip01_L_Foot", "Bip01_L_Calf"},
    {"Bip01_L_Toe0", "Bip01_L_Foot"},
    {"Bip01_R_Thigh", "Bip01_Pelvis"},
    {"Bip01_R_Calf", "Bip01_R_Thigh"},
    {"Bip01_R_Foot", "Bip01_R_Calf"},
    {"Bip01_R_Toe0", "Bip01_R_Foot"},
    {"Bip01_Tail", "Bip01_Pelvis"},
    {"Bip01_Tail1", "Bip01_Tail"},
    {"Bip01_Tail2", "Bip01_Tail1"},
    {"Bip01_Tail3", "Bip01_Tail2"},
    // The 35 attach points of the adornments.
    {"Dum_tete", "Bip01_Head"},
    {"Dum_front", "Bip01_Head"},
    {"Dum_museau", "Bip01_Head"},
    {"Dum_couhaut", "Bip01_Neck1"},
    {"Dum_coubas", "Bip01_Neck"},
    {"Dum_joueG", "Bip01_Head"},
    {"Dum_doshaut", "Bip01_Spine1"},
    {"Dum_doscentre", "Bip01_Spine"},
    {"Dum_dosreins", "Bip01_Spine"},
    {"Dum_dosbassin", "Bip01_Pelvis"},
    {"Dum_epauleG", "Bip01_L_Clavicle"},
    {"Dum_cuisseG", "Bip01_L_Thigh"},
    {"Dum_queue1", "Bip01_Tail"},
    {"Dum_queue2", "Bip01_Tail1"},
    {"Dum_queue3", "Bip01_Tail2"},
    {"Dum_queue4", "Bip01_Tail3"},
    {"Dum_queueG1", "Bip01_Tail1"},
    {"Dum_queueG2", "Bip01_Tail2"},
    {"Dum_joueD", "Bip01_Head"},
    {"Dum_epauleD", "Bip01_R_Clavicle"},
    {"Dum_cuisseD", "Bip01_R_Thigh"},
    {"Dum_queueD1", "Bip01_Tail1"},
    {"Dum_queueD2", "Bip01_Tail2"},
    {"Dum_fingerG1", "Bip01_L_Finger0"},
    {"Dum_fingerG2", "Bip01_L_Finger0"},
    {"Dum_fingerG3", "Bip01_L_Finger0"},
    {"Dum_fingerD1", "Bip01_R_Finger0"},
    {"Dum_fingerD2", "Bip01_R_Finger0"},
    {"Dum_fingerD3", "Bip01_R_Finger0"},
    {"Dum_toeG1", "Bip01_L_Toe0"},
    {"Dum_toeG2", "Bip01_L_Toe0"},
    {"Dum_toeG3", "Bip01_L_Toe0"},
    {"Dum_toeD1", "Bip01_R_Toe0"},
    {"Dum_toeD2", "Bip01_R_Toe0"},
    {"Dum_toeD3", "Bip01_R_Toe0"},
};
constexpr int kBoneCount = int(sizeof(kBones) / sizeof(kBones[0]));

struct V3 {
    float x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Len(V3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
V3 Norm(V3 a)
{
    const float l = Len(a);
    return l > 0.0f ? a * (1.0f / l) : V3{0, 0, 1};
}

int BoneIndex(const char* name)
{
    for (int i = 0; i < kBoneCount; ++i)
        if (std::string(kBones[i].name) == name)
            return i;
    return -1;
}

std::vector<V3> World(const std::vector<V3>& offsets)
{
    std::vector<V3> w(offsets.size());
    for (int i = 0; i < kBoneCount; ++i) {
        const int p = kBones[i].parent ? BoneIndex(kBones[i].parent) : -1;
        w[std::size_t(i)] = (p >= 0 ? w[std::size_t(p)] : V3{0, 0, 0}) + offsets[std::size_t(i)];
    }
    return w;
}

// The thickness of a species' limbs: a leg's radius at the hip and its
// share left at the ankle, an arm's at the shoulder and at the wrist. A
// biped stands on two thick legs; a quadruped's four share its weight.
struct LimbSizes {
    float leg, ankle, arm, wrist;
};

LimbSizes Limbs(const Species& s)
{
    return {(s.quadruped ? 0.3f : 0.5f) * s.girth * s.limbs, s.quadruped ? 0.62f : 0.36f,
            (s.quadruped ? 0.28f : 0.14f) * s.girth * s.limbs, s.quadruped ? 0.65f : 0.5f};
}

// The ball of a foot or hand, at the nearest level: a flat ring across the
// toes or fingers, 0.7 of the way from the ankle or wrist to their tip,
// where the claws or hooves sit side by side.
constexpr float kBallAt = 0.7f;
float BallAcross(float end) { return 1.2f * end; }
float BallUp(float end) { return 0.6f * end; }

// The spine's samples, from the tail's tip to the snout: each ring with the
// last level that still has it. The body's mesh is drawn through them and
// the attach points of the adornments lie on them.
struct SpineSample {
    V3 centre;
    int bone;
    float across, up;
    int upTo;
};

std::vector<SpineSample> SpineSamples(const Species& s, const std::vector<V3>& world)
{
    auto bi = [](const char* bone) { return BoneIndex(bone); };
    auto at = [&](const char* bone) { return world[std::size_t(BoneIndex(bone))]; };
    auto between = [&](const char* a, const char* b, float t) { return at(a) * (1.0f - t) + at(b) * t; };
    const float g = s.girth, hd = s.head, h = s.hip;
    const float belly = g * s.broad, back = g * s.deep;
    const float skull = hd * s.skull;
    const float neck = s.neckWidth * g;
    const V3 head = at("Bip01_Head");
    const float club = s.club * 0.45f * g;
    return {
        // 0-1: the tail's end, a club's knob where the species has one.
        {at("Bip01_Tail3") + V3{0, s.tail * 0.09f, -0.01f * h}, bi("Bip01_Tail3"), std::max(0.1f * g, 1.2f * club),
         std::max(0.09f * g, 0.7f * club), 0},
        {at("Bip01_Tail3"), bi("Bip01_Tail3"), std::max(0.15f * g, 1.1f * club), std::max(0.16f * g, 0.65f * club), 1},
        // 2-6: the tail, thickening to the hips.
        {between("Bip01_Tail2", "Bip01_Tail3", 0.5f), bi("Bip01_Tail2"), 0.22f * g, 0.25f * g, 0},
        {at("Bip01_Tail2"), bi("Bip01_Tail2"), 0.3f * g, 0.34f * g, 2},
        {between("Bip01_Tail1", "Bip01_Tail2", 0.5f), bi("Bip01_Tail1"), 0.4f * g, 0.45f * g, 0},
        {at("Bip01_Tail1"), bi("Bip01_Tail1"), 0.52f * g, 0.58f * g, 1},
        {at("Bip01_Tail"), bi("Bip01_Tail"), 0.75f * belly, 0.8f * back, 1},
        // 7-10: hips, belly and chest; the belly hangs a little.
        {at("Bip01_Pelvis") + V3{0, 0, 0.02f * back}, bi("Bip01_Pelvis"), 0.92f * belly, 0.95f * back, 2},
        {at("Bip01_Spine") + V3{0, 0, -0.08f * back}, bi("Bip01_Spine"), belly, back, 1},
        {between("Bip01_Spine", "Bip01_Spine1", 0.5f) + V3{0, 0, -0.06f * back}, bi("Bip01_Spine"), 0.97f * belly,
         0.97f * back, 0},
        {at("Bip01_Spine1"), bi("Bip01_Spine1"), 0.82f * belly, 0.88f * back, 2},
        // 11-13: the neck.
        {at("Bip01_Neck"), bi("Bip01_Neck"), 1.05f * neck, 1.2f * neck, 1},
        {between("Bip01_Neck", "Bip01_Neck1", 0.5f), bi("Bip01_Neck"), 0.85f * neck, 0.95f * neck, 0},
        {at("Bip01_Neck1"), bi("Bip01_Neck1"), 0.72f * neck, 0.8f * neck, 2},
        // 14-17: the skull, cheeks, muzzle and snout.
        {head + V3{0, 0.05f * hd, 0.02f * hd}, bi("Bip01_Head"), 0.24f * skull, 0.3f * skull, 2},
        {head + V3{0, -0.3f * hd, -0.01f * hd}, bi("Bip01_Head"), 0.26f * skull, 0.28f * skull, 0},
        {head + V3{0, -0.62f * hd, -0.06f * hd}, bi("Bip01_Head"), 0.17f * skull, 0.19f * skull, 1},
        {head + V3{0, -0.88f * hd, -0.1f * hd}, bi("Bip01_Head"), 0.1f * skull, 0.11f * skull, 0},
    };
}

// Bind offsets (relative to the parent) of a species; the bind rotations are
// all identity.
std::vector<V3> Offsets(const Species& s)
{
    std::vector<V3> o(kBoneCount, V3{0, 0, 0});
    auto set = [&](const char* name, V3 v) { o[std::size_t(BoneIndex(name))] = v; };
    const float h = s.hip;
    set("Bip01", {0, 0, h});
    set("Bip01_Spine", {0, -s.body * 0.5f, 0});
    const float shoulderRise = s.quadruped ? (0.05f + s.withers) * h : 0.15f * s.body;
    set("Bip01_Spine1", {0, -s.body * 0.5f, shoulderRise});
    set("Bip01_Neck", {0, -s.girth * 0.3f, s.girth * 0.3f});
    const float run = s.neck * std::sqrt(std::max(0.0f, 1.0f - s.rise * s.rise));
    set("Bip01_Neck1", {0, -run * 0.5f, s.neck * s.rise * 0.5f});
    set("Bip01_Head", {0, -run * 0.5f, s.neck * s.rise * 0.5f});
    // Shoulders: a quadruped's arms reach the ground.
    const float shoulderZ = h + shoulderRise - s.girth * 0.6f;
    const float reach = s.quadruped ? shoulderZ : s.arm;
    for (const char side : {'L', 'R'}) {
        const float x = side == 'L' ? 1.0f : -1.0f;
        auto name = [&](const char* part) { return std::string("Bip01_") + side + "_" + part; };
        set(name("Clavicle").c_str(), {x * s.width * 0.8f, -s.girth * 0.1f, -s.girth * 0.6f});
        set(name("UpperArm").c_str(), {x * s.width * 0.1f, 0, 0});
        set(name("Forearm").c_str(), {0, s.quadruped ? 0.0f : -reach * 0.2f, -reach * 0.45f});
        set(name("Hand").c_str(), {0, s.quadruped ? 0.0f : -reach * 0.25f, -reach * 0.45f});
        set(name("Finger0").c_str(), {0, -reach * 0.1f, -reach * 0.1f});
        set(name("Thigh").c_str(), {x * s.width, 0, 0});
        if (s.quadruped) {
            // A pillar of a leg on a short foot.
            set(name("Calf").c_str(), {0, -h * 0.04f, -h * 0.45f});
            set(name("Foot").c_str(), {0, h * 0.04f, -h * 0.45f});
            set(name("Toe0").c_str(), {0, -h * 0.15f, -h * 0.1f});
        } else {
            // A bird's leg: the knee forward, the ankle high and behind it,
            // the long foot down to the toes in front of the hip.
            set(name("Calf").c_str(), {0, -h * 0.15f, -h * 0.4f});
            set(name("Foot").c_str(), {0, h * 0.25f, -h * 0.35f});
            set(name("Toe0").c_str(), {0, -h * 0.3f, -h * 0.25f});
        }
    }
    set("Bip01_Tail", {0, s.girth * 0.8f, 0});
    set("Bip01_Tail1", {0, s.tail * 0.3f, -0.05f * h});
    set("Bip01_Tail2", {0, s.tail * 0.3f, -0.03f * h});
    set("Bip01_Tail3", {0, s.tail * 0.25f, -0.02f * h});
    // The attach points lie on the body's surface, sunk a little into it,
    // at the rings the mesh is drawn through: an adornment's base (its
    // origin) is in the skin, so it stays on the body as the bones turn.
    const std::vector<V3> world = World(o);
    const std::vector<SpineSample> samples = SpineSamples(s, world);
    constexpr float kSunk = 0.92f;
    auto place = [&](const char* name, V3 point) {
        const int b = BoneIndex(name);
        o[std::size_t(b)] = point - world[std::size_t(BoneIndex(kBones[b].parent))];
    };
    auto mix = [](const SpineSample& a, const SpineSample& b, float t) {
        return SpineSample{a.centre * (1.0f - t) + b.centre * t, a.bone, a.across * (1.0f - t) + b.across * t,
                           a.up * (1.0f - t) + b.up * t, 0};
    };
    auto top = [&](const SpineSample& r) { return r.centre + V3{0, 0, kSunk * r.up}; };
    auto below = [&](const SpineSample& r) { return r.centre - V3{0, 0, kSunk * r.up}; };
    // A side of a ring at a height dz over its centre (x: +1 left, -1 right).
    auto side = [&](const SpineSample& r, float x, float dz) {
        const float f = std::clamp(dz / r.up, -0.9f, 0.9f);
        return r.centre + V3{x * kSunk * r.across * std::sqrt(1.0f - f * f), 0, dz};
    };
    place("Dum_tete", top(samples[15]));
    place("Dum_front", top(mix(samples[15], samples[16], 0.6f)));
    place("Dum_museau", top(samples[17]));
    place("Dum_joueG", side(samples[15], 1.0f, 0.0f));
    place("Dum_joueD", side(samples[15], -1.0f, 0.0f));
    place("Dum_couhaut", top(samples[13]));
    place("Dum_coubas", below(samples[11]));
    place("Dum_doshaut", top(samples[10]));
    place("Dum_doscentre", top(samples[8]));
    place("Dum_dosreins", top(mix(samples[8], samples[7], 0.5f)));
    place("Dum_dosbassin", top(samples[7]));
    for (const float x : {1.0f, -1.0f}) {
        const bool left = x > 0.0f;
        const V3 clavicle = world[std::size_t(BoneIndex(left ? "Bip01_L_Clavicle" : "Bip01_R_Clavicle"))];
        const V3 thigh = world[std::size_t(BoneIndex(left ? "Bip01_L_Thigh" : "Bip01_R_Thigh"))];
        place(left ? "Dum_epauleG" : "Dum_epauleD", side(samples[10], x, clavicle.z - samples[10].centre.z));
        place(left ? "Dum_cuisseG" : "Dum_cuisseD", side(samples[7], x, thigh.z - 0.1f * h - samples[7].centre.z));
        place(left ? "Dum_queueG1" : "Dum_queueD1", side(samples[5], x, 0.0f));
        place(left ? "Dum_queueG2" : "Dum_queueD2", side(samples[0], x, 0.0f));
    }
    place("Dum_queue1", top(samples[6]));
    place("Dum_queue2", top(samples[5]));
    place("Dum_queue3", top(samples[3]));
    place("Dum_queue4", top(samples[0]));
    // Three fingers and three toes side by side across the ball of each hand
    // and foot.
    const LimbSizes limbs = Limbs(s);
    for (const char hand : {'L', 'R'}) {
        const char* const letter = hand == 'L' ? "G" : "D";
        const std::string prefix = std::string("Bip01_") + hand + "_";
        const struct {
            const char *from, *to, *dummy;
            float end;
        } digits[2] = {{"Hand", "Finger0", "Dum_finger", limbs.arm * limbs.wrist},
                       {"Foot", "Toe0", "Dum_toe", limbs.leg * limbs.ankle}};
        for (const auto& d : digits) {
            const V3 from = world[std::size_t(BoneIndex((prefix + d.from).c_str()))];
            const V3 to = world[std::size_t(BoneIndex((prefix + d.to).c_str()))];
            const V3 ball = from * (1.0f - kBallAt) + to * kBallAt;
            for (int k = 0; k < 3; ++k)
                place((std::string(d.dummy) + letter + std::to_string(k + 1)).c_str(),
                      ball + V3{0.55f * float(k - 1) * BallAcross(d.end), 0, 0});
        }
    }
    return o;
}

kmMatrix Translation(V3 v)
{
    kmMatrix m;
    m._41 = v.x;
    m._42 = v.y;
    m._43 = v.z;
    return m;
}

void BuildSkeleton(const Species& s, kgSkeletonResource& skeleton)
{
    const std::vector<V3> offsets = Offsets(s);
    skeleton.Clear();
    for (int i = 0; i < kBoneCount; ++i) {
        skeleton.m_Names.emplace_back(kBones[i].name);
        skeleton.m_BindMatrices.push_back(Translation(offsets[std::size_t(i)]));
        skeleton.m_Parents.push_back(kBones[i].parent ? BoneIndex(kBones[i].parent) : -1);
        skeleton.m_Flags.push_back(1);
        skeleton.m_Children.emplace_back();
    }
    for (int i = 1; i < kBoneCount; ++i)
        skeleton.m_Children[std::size_t(skeleton.m_Parents[std::size_t(i)])].push_back(std::uint32_t(i));
}

// ------------------------------------------------------------------ meshes

// The body is a few tubes of rings: one from the tail's tip through the
// hips, belly, chest and neck to the snout, one down each leg and arm, and
// one for each of the species' marks (frill, horns, plates, spikes). Each
// ring is an ellipse across the tube, skinned whole to one bone, so a
// turning bone bends the tube at its ring and the shape stays closed.
//
// Every species has the same tubes and rings at a detail level (the
// genetics mix two models limb by limb, vertex by vertex): a mark that a
// species lacks is shrunk to nothing inside its body.
struct Ring {
    V3 centre;
    int bone;
    float across, up; // half width (horizontal) and half height of the ellipse
};

// A tube: an optional point before the first ring and after the last (a
// tapering tip), or a flat cap closing the first or last ring.
struct Tube {
    std::vector<Ring> rings;
    bool startPoint = false, startCap = false, endPoint = false, endCap = false;
    V3 start{}, end{};
    int startBone = 0, endBone = 0;
    V3 reference{0, 0, 1}; // a direction the tube never runs along: the rings' "up"
    // Skin: the species' colour, lighter toward the belly and darker along
    // the back; a mark is of one colour, lighter at its tip.
    bool mark = false;
    std::uint32_t colour = 0;
    // Horns, plates and spikes take the skin texture's strip of bone.
    bool bone = false;
};

std::uint32_t Shade(std::uint32_t colour, float f)
{
    auto c = [&](int shift) {
        const float v = float((colour >> shift) & 0xFF) * f;
        return std::uint32_t(v > 255.0f ? 255.0f : v) << shift;
    };
    return 0xFF000000u | c(16) | c(8) | c(0);
}

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    auto c = [&](int shift) {
        const float v = float((a >> shift) & 0xFF) * (1.0f - t) + float((b >> shift) & 0xFF) * t;
        return std::uint32_t(v + 0.5f) << shift;
    };
    return 0xFF000000u | c(16) | c(8) | c(0);
}

// The corner cosines and sines of the rings' sides, written out so the
// bytes do not depend on the maths library.
const float kCos3[3] = {1.0f, -0.5f, -0.5f};
const float kSin3[3] = {0.0f, 0.866025f, -0.866025f};
const float kCos4[4] = {1.0f, 0.0f, -1.0f, 0.0f};
const float kSin4[4] = {0.0f, 1.0f, 0.0f, -1.0f};
const float kCos6[6] = {1.0f, 0.5f, -0.5f, -1.0f, -0.5f, 0.5f};
const float kSin6[6] = {0.0f, 0.866025f, 0.866025f, 0.0f, -0.866025f, -0.866025f};
const float kCos8[8] = {1.0f, 0.707107f, 0.0f, -0.707107f, -1.0f, -0.707107f, 0.0f, 0.707107f};
const float kSin8[8] = {0.0f, 0.707107f, 1.0f, 0.707107f, 0.0f, -0.707107f, -1.0f, -0.707107f};

struct MeshOut {
    kgImportMesh& mesh;
    std::vector<std::vector<std::uint32_t>>& boneVertices;
    const Species& species;

    std::uint32_t Add(V3 p, V3 n, float u, float v, std::uint32_t colour, int bone)
    {
        const std::uint32_t index = std::uint32_t(mesh.m_Positions.size());
        mesh.m_Positions.emplace_back(p.x, p.y, p.z);
        mesh.m_Normals.emplace_back(n.x, n.y, n.z);
        kgImportUV uv;
        uv.u = u;
        uv.v = v;
        mesh.m_TexCoords.push_back(uv);
        mesh.m_Colors.push_back(colour);
        boneVertices[std::size_t(bone)].push_back(index);
        return index;
    }
    // The skin's colour at a point of the body whose normal is n: the belly
    // colour below, the species' colour on the flanks, a darker back.
    std::uint32_t Skin(V3 n) const
    {
        const std::uint32_t side = Mix(species.colour, species.belly, -1.3f * n.z);
        return Shade(side, 1.0f - 0.25f * std::clamp((n.z - 0.3f) / 0.7f, 0.0f, 1.0f));
    }
    // A triangle counter-clockwise seen from outside: the park's cameras
    // are right-handed, so that is the turn their culling keeps (as the
    // buildings' meshes have it); stored the other way round, the shell
    // showed its inside, the belly seen through the culled back.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        for (std::uint32_t i : {a, b, c})
            mesh.m_Indices.push_back(i);
        mesh.m_FaceMaterials.push_back(0);
    }
};

void AddTube(const Tube& tube, int sides, MeshOut& out)
{
    const float* cosines = sides == 8 ? kCos8 : sides == 6 ? kCos6 : sides == 4 ? kCos4 : kCos3;
    const float* sines = sides == 8 ? kSin8 : sides == 6 ? kSin6 : sides == 4 ? kSin4 : kSin3;
    const std::size_t count = tube.rings.size();
    auto colourAt = [&](V3 n, float tip) { return tube.mark ? Shade(tube.colour, 0.9f + 0.25f * tip) : out.Skin(n); };
    // The skin texture runs from the belly (u 0) to the back (u 0.89) by
    // the height of a point on its ring, the same on both flanks (by the
    // ring's shape, not its normal: a broad flat back whose normals all
    // look up still spreads over the texture's columns), and along the tube
    // one repeat for three metres, so that stripes and spots keep their
    // size. A tip takes the height of its normal.
    auto across = [&](float height) { return tube.bone ? 0.97f : 0.45f + 0.44f * height; };
    float length = tube.startPoint ? Len(tube.rings.front().centre - tube.start) : 0.0f;
    std::vector<std::uint32_t> first(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Ring& r = tube.rings[i];
        const V3 before = i > 0 ? tube.rings[i - 1].centre : (tube.startPoint ? tube.start : r.centre);
        const V3 after = i + 1 < count ? tube.rings[i + 1].centre : (tube.endPoint ? tube.end : r.centre);
        if (i > 0)
            length += Len(r.centre - tube.rings[i - 1].centre);
        const V3 d = Norm(after - before);
        V3 u = Cross(d, tube.reference);
        if (Len(u) < 1e-3f)
            u = V3{1, 0, 0};
        u = Norm(u);
        const V3 v = Norm(Cross(u, d));
        first[i] = std::uint32_t(out.mesh.m_Positions.size());
        for (int k = 0; k < sides; ++k) {
            const float c = cosines[k], sn = sines[k];
            const V3 p = r.centre + u * (r.across * c) + v * (r.up * sn);
            // The ellipse's normal: the radial direction scaled by the
            // other axis, so a flat ring's sides face out, not up.
            const V3 n = Norm(u * (c * r.up) + v * (sn * r.across));
            out.Add(p, n, across(sn), length / 3.0f, colourAt(n, 0.0f), r.bone);
        }
    }
    for (std::size_t i = 0; i + 1 < count; ++i)
        for (int k = 0; k < sides; ++k) {
            const std::uint32_t a = first[i] + std::uint32_t(k), b = first[i] + std::uint32_t((k + 1) % sides);
            const std::uint32_t c = first[i + 1] + std::uint32_t(k), d = first[i + 1] + std::uint32_t((k + 1) % sides);
            out.Triangle(a, c, b);
            out.Triangle(b, c, d);
        }
    if (tube.startPoint) {
        const V3 n = Norm(tube.start - tube.rings.front().centre);
        const std::uint32_t tip = out.Add(tube.start, n, across(n.z), 0.0f, colourAt(n, 1.0f), tube.startBone);
        for (int k = 0; k < sides; ++k)
            out.Triangle(tip, first[0] + std::uint32_t(k), first[0] + std::uint32_t((k + 1) % sides));
    }
    if (tube.startCap)
        for (int k = 1; k + 1 < sides; ++k)
            out.Triangle(first[0], first[0] + std::uint32_t(k), first[0] + std::uint32_t(k + 1));
    if (tube.endPoint) {
        const V3 n = Norm(tube.end - tube.rings.back().centre);
        length += Len(tube.end - tube.rings.back().centre);
        const std::uint32_t tip = out.Add(tube.end, n, across(n.z), length / 3.0f, colourAt(n, 1.0f), tube.endBone);
        for (int k = 0; k < sides; ++k)
            out.Triangle(tip, first[count - 1] + std::uint32_t((k + 1) % sides), first[count - 1] + std::uint32_t(k));
    } else if (tube.endCap) {
        const std::uint32_t last = first[count - 1];
        for (int k = 1; k + 1 < sides; ++k)
            out.Triangle(last, last + std::uint32_t(k + 1), last + std::uint32_t(k));
    }
}

// A cone (a horn, plate or spike) from an elliptic base to a tip: the base
// is sunk a little into the body so that no gap shows when the body bends.
// A size of 0 shrinks it to a point at the base. It takes the skin
// texture's strip of bone, or, for armour grown out of the skin, the skin's
// own pattern.
void AddCone(V3 base, V3 tip, float across, float up, V3 reference, int bone, int sides, std::uint32_t colour,
             MeshOut& out, bool ofBone = true)
{
    Tube cone;
    const bool none = Len(tip - base) < 1e-4f;
    const float shrink = none ? 0.0001f : 1.0f;
    cone.rings = {Ring{base, bone, across * shrink, up * shrink}};
    cone.startCap = true;
    cone.endPoint = true;
    cone.end = none ? base + V3{0, 0, 0.0001f} : tip;
    cone.endBone = bone;
    cone.reference = reference;
    cone.mark = true;
    cone.bone = ofBone;
    cone.colour = colour;
    AddTube(cone, sides, out);
}

// BuildMesh's marks on the head: the frill, then at the nearer levels the
// horns.
void AddHeadMarks(const Species& s, V3 head, int level, int sides, int markSides, MeshOut& out)
{
    auto bi = [](const char* bone) { return BoneIndex(bone); };
    const float hd = s.head;
    const float skull = hd * s.skull;
    // The frill: a thin lens standing up and back from the back of the skull.
    {
        const float f = s.frill * hd;
        const V3 upBack = Norm(V3{0, 0.55f, 0.83f});
        const V3 facing = Norm(V3{0, -0.83f, 0.55f});
        const V3 centre = head + V3{0, 0.1f * hd, 0.15f * skull} + upBack * (0.3f * f);
        Tube frill;
        frill.rings = {Ring{centre, bi("Bip01_Head"), 0.42f * f + 0.0001f, 0.58f * f + 0.0001f}};
        frill.startPoint = frill.endPoint = true;
        frill.start = centre + facing * (0.07f * f + 0.0001f);
        frill.end = centre - facing * (0.07f * f + 0.0001f);
        frill.startBone = frill.endBone = bi("Bip01_Head");
        frill.reference = V3{1, 0, 0};
        frill.mark = true;
        frill.colour = Mix(s.colour, s.marks, 0.3f);
        AddTube(frill, sides, out);
    }
    if (level < 2) {
        // Two brow horns over the eyes and one on the nose.
        const float brow = s.browHorns * 0.6f * hd;
        for (const float x : {1.0f, -1.0f}) {
            const V3 base = head + V3{x * 0.12f * skull, -0.28f * hd, 0.22f * skull};
            AddCone(base, base + Norm(V3{x * 0.08f, -0.6f, 0.8f}) * brow, 0.05f * hd, 0.05f * hd, V3{0, -1, 0},
                    bi("Bip01_Head"), markSides, s.marks, out);
        }
        const V3 nose = head + V3{0, -0.76f * hd, -0.08f * hd + 0.14f * skull};
        AddCone(nose, nose + Norm(V3{0, -0.35f, 0.94f}) * (s.noseHorn * 0.25f * hd), 0.05f * hd, 0.05f * hd,
                V3{0, -1, 0}, bi("Bip01_Head"), markSides, s.marks, out);
    }
}

// BuildMesh's marks along the back: the plates, then at the nearer levels
// the spikes of the tail and the flanks.
void AddBackMarks(const Species& s, const std::vector<SpineSample>& samples, int level, int markSides, MeshOut& out)
{
    const float g = s.girth;
    // The plates (or armour) along the back, from the chest to the tail,
    // left and right by turns, highest over the hips.
    {
        const int at0 = level < 2 ? 1 : 2;
        for (int i = 10; i >= 3; i -= at0) {
            const SpineSample& sample = samples[std::size_t(i)];
            const float side = (i % 2) ? 1.0f : -1.0f;
            const float height = s.plates * 0.9f * g * (1.0f - std::fabs(float(i) - 7.0f) / 6.0f);
            const float x = side * s.plateSpread * sample.across;
            const float rise = sample.up * std::sqrt(std::max(0.0f, 1.0f - s.plateSpread * s.plateSpread));
            // The far levels leave out rings between the plates, so the
            // back there runs lower: their plates stand deeper in it, tips
            // where the nearest level has them.
            const float sunk = level == 0 ? 0.9f : 0.6f;
            const V3 base = sample.centre + V3{x, 0, sunk * rise};
            const V3 tip = base + V3{side * 0.15f * height, 0, height > 0.0f ? height + (0.9f - sunk) * rise : 0.0f};
            const float length = 0.5f * height * s.plateBase;
            // Armour spread over the back is as broad as it is long and
            // wears the skin's pattern in a shade between the skin and the
            // marks; a plate standing on the middle line is thin, of bone.
            const bool armour = s.plateSpread > 0.3f;
            const float thickness = armour ? 0.6f * length : 0.05f * g * s.plates;
            AddCone(base, tip, thickness, length, V3{0, -1, 0}, sample.bone, markSides,
                    armour ? Mix(s.colour, s.marks, 0.35f) : s.marks, out, !armour);
        }
    }
    if (level < 2) {
        // Four spikes at the tail's end, out and up.
        for (const int i : {1, 2})
            for (const float x : {1.0f, -1.0f}) {
                const SpineSample& sample = samples[std::size_t(i)];
                const V3 base = sample.centre + V3{x * 0.5f * sample.across, 0, 0.5f * sample.up};
                AddCone(base, base + Norm(V3{x * 0.75f, 0.3f, 0.6f}) * (s.spikes * 0.9f * g), 0.07f * g, 0.07f * g,
                        V3{0, -1, 0}, sample.bone, markSides, s.marks, out);
            }
        // Spikes along the flanks, from the chest to the tail's root.
        for (const int i : {10, 8, 6})
            for (const float x : {1.0f, -1.0f}) {
                const SpineSample& sample = samples[std::size_t(i)];
                const V3 base = sample.centre + V3{x * 0.92f * sample.across, 0, 0.15f * sample.up};
                AddCone(base, base + Norm(V3{x, 0.15f, 0.3f}) * (s.studs * 0.4f * g), 0.1f * g, 0.1f * g, V3{0, 0, 1},
                        sample.bone, markSides, s.marks, out);
            }
    }
}

// BuildMesh's limbs: on each side a leg, then an arm.
void AddLimbs(const Species& s, const std::vector<V3>& world, int level, int sides, MeshOut& out)
{
    auto at = [&](const char* bone) { return world[std::size_t(BoneIndex(bone))]; };
    const LimbSizes limbs = Limbs(s);
    // The legs and arms, from inside the body down to a toe or finger tip.
    for (const char side : {'L', 'R'}) {
        auto bone = [&](const char* part) { return std::string("Bip01_") + side + "_" + part; };
        auto limbRing = [&](const std::string& name, float radius) {
            return Ring{at(name.c_str()), BoneIndex(name.c_str()), radius, radius};
        };
        // The nearest level widens a foot or hand into the ball its claws
        // or hooves sit on.
        auto ball = [&](const std::string& from, const std::string& to, float end) {
            return Ring{at(from.c_str()) * (1.0f - kBallAt) + at(to.c_str()) * kBallAt, BoneIndex(from.c_str()),
                        BallAcross(end), BallUp(end)};
        };
        const float legRadius = limbs.leg;
        // A limb starts at a point deep in the body, half way from the hip
        // or the chest to its joint, so that it stays joined to the body at
        // every level, however few sides the body's rings have there.
        Tube leg;
        leg.reference = V3{0, -1, 0};
        leg.startPoint = true;
        leg.start = (at("Bip01_Pelvis") + at(bone("Thigh").c_str())) * 0.5f;
        leg.startBone = BoneIndex("Bip01_Pelvis");
        leg.endPoint = true;
        leg.end = at(bone("Toe0").c_str());
        leg.endBone = BoneIndex(bone("Foot").c_str());
        const std::string thigh = bone("Thigh"), calf = bone("Calf"), foot = bone("Foot");
        // The thigh's muscle, then a narrowing shank; a quadruped keeps a
        // pillar down to a broad foot.
        const Ring muscle{at(thigh.c_str()) * 0.5f + at(calf.c_str()) * 0.5f, BoneIndex(thigh.c_str()),
                          legRadius * (s.quadruped ? 0.85f : 0.8f), legRadius * (s.quadruped ? 0.9f : 1.0f)};
        const float shank = s.quadruped ? 0.7f : 0.48f, ankle = legRadius * limbs.ankle;
        if (level == 0)
            leg.rings = {limbRing(thigh, legRadius * 1.1f), muscle, limbRing(calf, legRadius * shank),
                         limbRing(foot, ankle), ball(foot, bone("Toe0"), ankle)};
        else if (level == 1)
            leg.rings = {limbRing(thigh, legRadius), limbRing(calf, legRadius * shank), limbRing(foot, ankle)};
        else
            leg.rings = {limbRing(thigh, legRadius), limbRing(foot, ankle)};
        AddTube(leg, sides, out);

        const float armRadius = limbs.arm, wrist = armRadius * limbs.wrist;
        Tube arm;
        arm.reference = V3{0, -1, 0};
        arm.startPoint = true;
        arm.start = (at("Bip01_Spine1") + at(bone("Clavicle").c_str())) * 0.5f;
        arm.startBone = BoneIndex(bone("Clavicle").c_str());
        arm.endPoint = true;
        arm.end = at(bone("Finger0").c_str());
        arm.endBone = BoneIndex(bone("Hand").c_str());
        if (level == 0)
            arm.rings = {limbRing(bone("UpperArm"), armRadius), limbRing(bone("Forearm"), armRadius * 0.75f),
                         limbRing(bone("Hand"), wrist), ball(bone("Hand"), bone("Finger0"), wrist)};
        else
            arm.rings = {limbRing(bone("UpperArm"), armRadius), limbRing(bone("Hand"), wrist)};
        AddTube(arm, sides, out);
    }
}

// The skin's bones: each bone with the vertices it moves, at full weight.
void AddSkinBones(const std::vector<std::vector<std::uint32_t>>& boneVertices, const std::vector<V3>& world,
                  kgImportMesh& mesh)
{
    for (int b = 0; b < kBoneCount; ++b) {
        if (boneVertices[std::size_t(b)].empty())
            continue;
        kgImportSkinBone bone;
        bone.m_Name.Assign(kBones[b].name);
        for (std::uint32_t i : boneVertices[std::size_t(b)]) {
            bone.m_VertexIndices.push_back(i);
            bone.m_Weights.push_back(1.0f);
        }
        bone.m_Offset = Translation(world[std::size_t(b)] * -1.0f);
        mesh.m_SkinBones.push_back(bone);
    }
    mesh.m_MaxSkinWeightsPerVertex = 1;
    mesh.m_MaxSkinWeightsPerFace = 1;
    mesh.m_SkinBoneCount = std::uint32_t(mesh.m_SkinBones.size());
}

// The level's mesh: with skin bones for the .skin, without for the .mesh.
// Level 0 has rings of eight sides, level 1 of six at fewer places, level
// 2 of four at the main joints only; level 2 keeps only the frill and the
// plates of the marks, which still show from afar.
void BuildMesh(const Species& s, int level, bool skin, kgImportMesh& mesh)
{
    const std::vector<V3> world = World(Offsets(s));
    auto bi = [](const char* bone) { return BoneIndex(bone); };
    auto at = [&](const char* bone) { return world[std::size_t(BoneIndex(bone))]; };
    mesh.Clear();
    mesh.m_Name.Assign("Body");
    mesh.m_bHasTexCoords = mesh.m_bHasNormals = mesh.m_bHasColors = true;
    kgImportMaterial material;
    material.m_Ambient = 0xFFFFFFFFu;
    material.m_Diffuse = 0xFFFFFFFFu;
    material.m_Power = 8.0f;
    material.m_TextureName.Assign("dinobase.tga");
    material.m_MaterialName.Assign("Skin");
    mesh.m_Materials.push_back(material);
    std::vector<std::vector<std::uint32_t>> boneVertices(static_cast<std::size_t>(kBoneCount));
    MeshOut out{mesh, boneVertices, s};
    const int sides = level == 0 ? 8 : (level == 1 ? 6 : 4);
    const int markSides = level == 0 ? 4 : 3;
    const float g = s.girth, hd = s.head, h = s.hip;
    const V3 head = at("Bip01_Head");

    // The spine from the tail's tip to the snout.
    const float club = s.club * 0.45f * g;
    const std::vector<SpineSample> samples = SpineSamples(s, world);
    Tube spine;
    spine.startPoint = true;
    spine.start = at("Bip01_Tail3") + V3{0, s.tail * (club > 0.0f ? 0.14f : 0.2f), -0.02f * h};
    spine.startBone = bi("Bip01_Tail3");
    spine.endPoint = true;
    spine.end = head + V3{0, -hd, -0.12f * hd};
    spine.endBone = bi("Bip01_Head");
    for (const SpineSample& sample : samples)
        if (sample.upTo >= level)
            spine.rings.push_back(Ring{sample.centre, sample.bone, sample.across, sample.up});
    AddTube(spine, sides, out);

    AddHeadMarks(s, head, level, sides, markSides, out);
    AddBackMarks(s, samples, level, markSides, out);

    AddLimbs(s, world, level, sides, out);
    if (!skin)
        return;
    AddSkinBones(boneVertices, world, mesh);
}

// ------------------------------------------------------------------ animations

struct Family {
    const char* name;
    bool quadruped;
    float stride; // leg swing, radians
    // A low quadruped's sprawl, radians: its legs stand out sideways from
    // hips and shoulders in every clip, and as it walks its trunk sways
    // from side to side with its steps, rolling over the planted feet, the
    // tail sweeping against the shoulders. 0 for legs under the body.
    float sprawl;
};
const Family kFamilies[] = {
    {"HeavyQuadruped", true, 0.35f, 0.0f}, {"LongNeck", true, 0.25f, 0.0f},     {"LargeBiped", false, 0.45f, 0.0f},
    {"SmallBiped", false, 0.6f, 0.0f},     {"LowQuadruped", true, 0.3f, 0.22f},
};

kmMatrix Rotation(float ax, float ay, float az)
{
    // Row-vector rotations about x, then y, then z.
    const float cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay), cz = std::cos(az),
                sz = std::sin(az);
    kmMatrix x, y, z;
    x._22 = cx;
    x._23 = sx;
    x._32 = -sx;
    x._33 = cx;
    y._11 = cy;
    y._13 = -sy;
    y._31 = sy;
    y._33 = cy;
    z._11 = cz;
    z._12 = sz;
    z._21 = -sz;
    z._22 = cz;
    kmMatrix xy, xyz;
    xy.SetProduct(y, x);
    xyz.SetProduct(z, xy);
    return xyz;
}

struct Pose {
    float ax = 0, ay = 0, az = 0;
};

// The rotation of a bone at phase t (0 to 1) of a clip.
Pose ClipPose(const std::string& clip, const Family& f, const std::string& bone, float t, float& rootZ)
{
    const float w = 6.2831853f * t;
    const float s = std::sin(w);
    Pose p;
    rootZ = 1.0f;
    const bool left = bone.find("_L_") != std::string::npos;
    const float side = left ? 1.0f : -1.0f;
    const bool thigh = bone.find("Thigh") != std::string::npos;
    const bool upperArm = bone.find("UpperArm") != std::string::npos;
    const bool calf = bone.find("Calf") != std::string::npos;
    const bool tail = bone.find("Tail") != std::string::npos;
    const bool neck = bone.find("Neck") != std::string::npos;
    const bool head = bone == "Bip01_Head";
    if (clip == "Walk" || clip == "Run") {
        const float a = f.stride * (clip == "Run" ? 1.6f : 1.0f);
        if (thigh)
            p.ax = a * s * side;
        if (calf)
            p.ax = -0.3f * a * (1.0f + s * side);
        if (upperArm && f.quadruped)
            p.ax = -a * s * side;
        if (tail)
            p.az = 0.08f * std::sin(w + 1.0f);
        if (neck)
            p.ax = 0.05f * std::sin(2.0f * w);
        if (bone == "Bip01")
            rootZ = 1.0f - 0.03f * std::fabs(s) * (clip == "Run" ? 2.0f : 1.0f);
        if (f.sprawl > 0.0f) {
            // The trunk bends toward the side whose hind foot swings ahead
            // and rolls onto the feet set down; the tail sweeps against it.
            const float k = f.sprawl * (clip == "Run" ? 1.3f : 1.0f);
            if (bone == "Bip01_Spine")
                p.az = -0.6f * k * s;
            if (tail)
                p.az = 0.9f * k * std::sin(w + 0.6f);
            if (neck)
                p.az = 0.35f * k * s;
            if (bone == "Bip01")
                p.ay = 0.15f * k * s;
        }
    } else if (clip == "TurnL" || clip == "TurnR") {
        const float d = clip == "TurnL" ? 1.0f : -1.0f;
        if (neck || head)
            p.az = 0.3f * d * std::sin(3.1415927f * t);
        if (tail)
            p.az = -0.25f * d * std::sin(3.1415927f * t);
        if (thigh)
            p.ax = 0.2f * s * side;
    } else if (clip == "Attack") {
        const float k = std::sin(3.1415927f * t);
        if (neck)
            p.ax = 0.5f * k;
        if (head)
            p.ax = -0.4f * k;
        if (tail)
            p.az = 0.3f * s;
    } else if (clip == "Hit") {
        const float k = std::sin(3.1415927f * t);
        if (bone == "Bip01_Spine")
            p.ay = 0.25f * k;
        if (neck)
            p.ax = -0.3f * k;
    } else if (clip == "Die") {
        const float k = t < 0.6f ? t / 0.6f : 1.0f;
        if (bone == "Bip01") {
            p.ay = 1.4f * k;
            rootZ = 1.0f - 0.6f * k;
        }
        if (neck)
            p.ax = 0.4f * k;
        if (thigh)
            p.ax = 0.4f * k * side;
    } else if (clip == "Roar") {
        const float k = std::sin(3.1415927f * t);
        if (neck)
            p.ax = -0.35f * k;
        if (head)
            p.ax = -0.3f * k;
    } else if (clip == "Eat") {
        if (neck)
            p.ax = 0.7f;
        if (head)
            p.ax = 0.3f + 0.15f * s;
    } else if (clip == "Rest") {
        if (bone == "Bip01")
            rootZ = 0.45f;
        if (thigh)
            p.ax = -0.9f;
        if (calf)
            p.ax = 1.6f;
        if (upperArm && f.quadruped)
            p.ax = 0.9f;
        if (neck)
            p.ax = 0.3f;
    } else if (clip == "Idle") {
        if (neck)
            p.az = 0.25f * s;
        if (head)
            p.ax = 0.1f * std::sin(2.0f * w);
        if (tail)
            p.az = 0.1f * s;
    }
    // Sprawled legs stand out to their own side in every clip (a rotation
    // about the body's long axis; a left leg lies along +x), the hind shins
    // turned back down under the knees.
    if (f.sprawl > 0.0f && (thigh || (upperArm && f.quadruped)))
        p.ay -= f.sprawl * side;
    if (f.sprawl > 0.0f && calf)
        p.ay += 0.6f * f.sprawl * side;
    return p;
}

void BuildClip(const std::string& clip, const Family& f, const Species& reference, kgAnimResource& anim)
{
    const std::vector<V3> offsets = Offsets(reference);
    const int keys = clip == "Stand" || clip == "Rest" ? 2 : (clip == "Die" ? 5 : 9);
    const float seconds = clip == "Run" ? 0.6f : (clip == "Stand" || clip == "Rest" ? 1.0f : 1.2f);
    const std::int64_t last = std::int64_t(seconds * 30.0f + 0.5f) * kgTICKS_PER_FRAME;
    anim.Clear();
    anim.m_Duration = last;
    // Tracks of the bones that turn (and of those a dinosaur's proportions
    // scale, whose scaled bind place a track applies); the others keep their
    // bind place.
    static const char* const kAnimated[] = {"Bip01",
                                            "Bip01_Spine",
                                            "Bip01_Neck",
                                            "Bip01_Neck1",
                                            "Bip01_Head",
                                            "Bip01_L_Clavicle",
                                            "Bip01_R_Clavicle",
                                            "Bip01_L_UpperArm",
                                            "Bip01_R_UpperArm",
                                            "Bip01_L_Thigh",
                                            "Bip01_R_Thigh",
                                            "Bip01_L_Calf",
                                            "Bip01_R_Calf",
                                            "Bip01_Tail",
                                            "Bip01_Tail1",
                                            "Bip01_Tail2"};
    for (const char* name : kAnimated) {
        const int b = BoneIndex(name);
        kgAnimTrack track;
        track.m_Name.Assign(kBones[b].name);
        for (int k = 0; k < keys; ++k) {
            const float t = float(k) / float(keys - 1);
            float rootZ = 1.0f;
            const Pose p = ClipPose(clip, f, kBones[b].name, t, rootZ);
            kmMatrix m = Rotation(p.ax, p.ay, p.az);
            // The root carries a normalised height (1 = standing); the
            // animator scales it by each dinosaur's hip height. Other bones
            // keep their bind place.
            const V3 place = b == 0 ? V3{0, 0, rootZ} : offsets[std::size_t(b)];
            m._41 = place.x;
            m._42 = place.y;
            m._43 = place.z;
            track.m_Keys.push_back(last * k / (keys - 1));
            track.m_Matrices.push_back(m);
        }
        anim.m_Tracks.push_back(track);
    }
}

// ------------------------------------------------------------------ adornments

// An adornment's mesh frame, as the skin table's matrix turns it onto its
// attach bone: +y stands out of the body (up on the back), +z runs toward
// the tail and +x to the dinosaur's right. Sizes are in the adornment's own
// units (the skin table scales them by the part's size).
struct AdornmentOut {
    kgImportMesh& mesh;
    bool tinted;
    std::uint32_t Add(V3 p, V3 n)
    {
        mesh.m_Positions.emplace_back(p.x, p.y, p.z);
        n = Norm(n);
        mesh.m_Normals.emplace_back(n.x, n.y, n.z);
        mesh.m_Colors.push_back(0xFFFFFFFFu);
        // The texture's shade by the normal: lighter where it looks up.
        kgImportUV uv;
        uv.u = tinted ? 0.75f : 0.25f;
        uv.v = 0.5f - 0.45f * n.y;
        mesh.m_TexCoords.push_back(uv);
        return std::uint32_t(mesh.m_Positions.size() - 1);
    }
    // Counter-clockwise seen from outside, as the body's.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        for (std::uint32_t i : {a, b, c})
            mesh.m_Indices.push_back(i);
        mesh.m_FaceMaterials.push_back(0);
    }
};

// A round shape along a path: rings of six or eight sides (half widths
// across x and across the path's other side), closed by a point or a flat
// cap at either end. The normals are the rings' radial directions, so the
// shape is lit smooth.
struct LatheRing {
    V3 centre;
    float across, deep;
};

void AddLathe(const std::vector<LatheRing>& rings, int sides, const V3* start, const V3* end, AdornmentOut& out)
{
    const float* cosines = sides == 8 ? kCos8 : kCos6;
    const float* sines = sides == 8 ? kSin8 : kSin6;
    const std::size_t count = rings.size();
    std::vector<std::uint32_t> first(count);
    for (std::size_t i = 0; i < count; ++i) {
        const V3 before = i > 0 ? rings[i - 1].centre : (start ? *start : rings[i].centre);
        const V3 after = i + 1 < count ? rings[i + 1].centre : (end ? *end : rings[i].centre);
        const V3 d = Norm(after - before);
        V3 u = Cross(d, V3{0, 0, 1});
        if (Len(u) < 1e-3f)
            u = V3{1, 0, 0};
        u = Norm(u);
        const V3 v = Norm(Cross(u, d));
        first[i] = std::uint32_t(out.mesh.m_Positions.size());
        for (int k = 0; k < sides; ++k) {
            const float c = cosines[k], sn = sines[k];
            const V3 p = rings[i].centre + u * (rings[i].across * c) + v * (rings[i].deep * sn);
            out.Add(p, u * (c * rings[i].deep) + v * (sn * rings[i].across));
        }
    }
    const std::uint32_t n = std::uint32_t(sides);
    for (std::size_t i = 0; i + 1 < count; ++i)
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint32_t a = first[i] + k, b = first[i] + (k + 1) % n;
            const std::uint32_t c = first[i + 1] + k, d = first[i + 1] + (k + 1) % n;
            out.Triangle(a, c, b);
            out.Triangle(b, c, d);
        }
    if (start) {
        const std::uint32_t tip = out.Add(*start, *start - rings.front().centre);
        for (std::uint32_t k = 0; k < n; ++k)
            out.Triangle(tip, first[0] + k, first[0] + (k + 1) % n);
    } else {
        // A cap on the body's side, hidden in the skin.
        for (std::uint32_t k = 1; k + 1 < n; ++k)
            out.Triangle(first[0], first[0] + k, first[0] + k + 1);
    }
    if (end) {
        const std::uint32_t tip = out.Add(*end, *end - rings.back().centre);
        for (std::uint32_t k = 0; k < n; ++k)
            out.Triangle(tip, first[count - 1] + (k + 1) % n, first[count - 1] + k);
    }
}

// A flat shape of some thickness: an outline in a plane (a plate, a fin, a
// frill), bulging a little at its middle. Each face is a fan from its
// middle; the rim's normals lean out of the outline so the edge is lit round.
void AddSlab(V3 middle, const std::vector<V3>& outline, V3 normal, float thickness, AdornmentOut& out)
{
    normal = Norm(normal);
    const std::uint32_t n = std::uint32_t(outline.size());
    const std::uint32_t front = out.Add(middle + normal * (thickness * 1.5f), normal);
    const std::uint32_t back = out.Add(middle - normal * (thickness * 1.5f), normal * -1.0f);
    const std::uint32_t ring = std::uint32_t(out.mesh.m_Positions.size());
    for (const V3& p : outline) {
        const V3 outward = Norm(p - middle);
        out.Add(p + normal * thickness, normal + outward * 0.6f);
        out.Add(p - normal * thickness, normal * -1.0f + outward * 0.6f);
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t a = ring + 2 * k, b = ring + 2 * ((k + 1) % n);
        out.Triangle(front, b, a);
        out.Triangle(back, a + 1, b + 1);
        out.Triangle(a, b, a + 1);
        out.Triangle(b, b + 1, a + 1);
    }
}

// Cosines and sines of a half turn in eight steps, written out so the bytes
// do not depend on the maths library.
const float kHalfCos[9] = {1.0f, 0.923880f, 0.707107f, 0.382683f, 0.0f, -0.382683f, -0.707107f, -0.923880f, -1.0f};
const float kHalfSin[9] = {0.0f, 0.382683f, 0.707107f, 0.923880f, 1.0f, 0.923880f, 0.707107f, 0.382683f, 0.0f};

// An outline in the y-z plane (along the body), rounded on top: a plate or
// a fin of a half length, a height, and a tip leaning toward the tail.
std::vector<V3> RoundedOutline(float half, float height, float lean)
{
    std::vector<V3> outline;
    for (int i = 0; i < 9; ++i) {
        const float s = kHalfSin[i];
        outline.push_back(V3{0, height * s, half * kHalfCos[i] + lean * s * s});
    }
    // The base, a little sunk in the skin.
    outline.push_back(V3{0, -0.02f, -half * 0.7f});
    outline.push_back(V3{0, -0.02f, half * 0.7f});
    return outline;
}

const char* const kAdornments[] = {"horn", "frill", "plate", "spike", "osteoderm", "club", "crest", "claw", "hoof"};

void BuildAdornment(int kind, kgImportMesh& mesh)
{
    mesh.Clear();
    mesh.m_Name.Assign(kAdornments[kind]);
    // The mesh bank whitens every mesh's ambient colour, and draws a mesh
    // without vertex colours unlit, in white: an adornment's colour is in
    // its texture (adornment.tga, beside it), and it carries white vertex
    // colours so that it is drawn lit, where the tint's substitute material
    // colours it. Horns, spikes, plates, studs and clubs take the texture's
    // bone half, the colour of the body's own horns and plates; frills and
    // crests its white half, which the dinosaur's tint colours (the red
    // specular marks them as tinted). The park lights with its ambient light
    // only, so the texture also carries the shading: light on top, darker
    // on the sides and below.
    const bool tinted = kind == 1 || kind == 6;
    mesh.m_bHasNormals = mesh.m_bHasColors = mesh.m_bHasTexCoords = true;
    kgImportMaterial material;
    material.m_Ambient = 0xFFFFFFFFu;
    material.m_Diffuse = 0xFF000000u;
    material.m_Specular = tinted ? 0xFFFF0000u : 0xFF000000u;
    material.m_TextureName.Assign("adornment.tga");
    material.m_MaterialName.Assign("Adornment");
    mesh.m_Materials.push_back(material);
    AdornmentOut out{mesh, tinted};
    switch (kind) {
    case 0: { // horn: a cone curving forward to its point
        const V3 tip{0, 0.2f, -0.09f};
        AddLathe({{{0, -0.01f, 0}, 0.035f, 0.035f},
                  {{0, 0.05f, -0.006f}, 0.027f, 0.027f},
                  {{0, 0.1f, -0.024f}, 0.019f, 0.019f},
                  {{0, 0.15f, -0.052f}, 0.011f, 0.011f}},
                 6, nullptr, &tip, out);
        break;
    }
    case 1: { // frill: a shield fanning up and to the sides, leaning back
        std::vector<V3> outline;
        for (int i = 0; i < 9; ++i) {
            const float s = kHalfSin[i];
            outline.push_back(V3{0.13f * kHalfCos[i], 0.12f * s - 0.01f, 0.07f * s});
        }
        outline.push_back(V3{-0.06f, -0.02f, -0.01f});
        outline.push_back(V3{0.06f, -0.02f, -0.01f});
        AddSlab(V3{0, 0.05f, 0.035f}, outline, V3{0, 0.5f, -0.9f}, 0.008f, out);
        break;
    }
    case 2: // plate: a flat rounded plate standing along the back
        AddSlab(V3{0, 0.05f, 0.0f}, RoundedOutline(0.055f, 0.14f, 0.02f), V3{1, 0, 0}, 0.007f, out);
        break;
    case 3: { // spike: a thin cone leaning toward the tail
        const V3 tip{0, 0.17f, 0.05f};
        AddLathe({{{0, -0.01f, 0}, 0.02f, 0.02f}, {{0, 0.07f, 0.015f}, 0.012f, 0.012f}}, 6, nullptr, &tip, out);
        break;
    }
    case 4: { // osteoderm: a low stud
        const V3 top{0, 0.035f, 0};
        AddLathe({{{0, -0.01f, 0}, 0.05f, 0.045f}, {{0, 0.02f, 0}, 0.036f, 0.032f}}, 6, nullptr, &top, out);
        break;
    }
    case 5: { // club: a knob, broader than high
        const V3 bottom{0, -0.05f, 0}, top{0, 0.06f, 0};
        AddLathe({{{0, -0.03f, 0}, 0.06f, 0.05f}, {{0, 0.005f, 0}, 0.085f, 0.07f}, {{0, 0.04f, 0}, 0.06f, 0.05f}}, 8,
                 &bottom, &top, out);
        break;
    }
    case 6: // crest: a thin fin along the head
        AddSlab(V3{0, 0.025f, 0.0f}, RoundedOutline(0.09f, 0.07f, 0.03f), V3{1, 0, 0}, 0.005f, out);
        break;
    case 7: { // claw: a hooked point out of a finger or toe, forward and down
        const V3 tip{0, -0.08f, -0.12f};
        AddLathe({{{0, 0.006f, 0.02f}, 0.026f, 0.019f},
                  {{0, -0.006f, -0.035f}, 0.019f, 0.014f},
                  {{0, -0.032f, -0.08f}, 0.011f, 0.008f}},
                 6, nullptr, &tip, out);
        break;
    }
    default: { // hoof: a blunt nail capping a toe, broader than high
        const V3 front{0, -0.017f, -0.063f};
        AddLathe({{{0, 0.006f, 0.017f}, 0.036f, 0.025f}, {{0, -0.006f, -0.031f}, 0.039f, 0.028f}}, 8, nullptr, &front,
                 out);
        break;
    }
    }
}

// The adornments' texture: 4 x 8 texels, 24 bits, top row first. The left
// half is bone (the skins' bone strip), the right half white; down the rows
// both darken from a light top (faces looking up) to the shade of faces
// looking down.
std::vector<std::uint8_t> AdornmentTexture()
{
    std::vector<std::uint8_t> t(18, 0);
    t[2] = 2;                            // uncompressed true colour
    t[12] = 4;                           // width
    t[14] = 8;                           // height
    t[16] = 24;                          // bits
    t[17] = 0x20;                        // top-left origin
    const int bone[3] = {184, 214, 224}; // blue, green, red
    for (int row = 0; row < 8; ++row) {
        const int percent = 104 - 6 * row;
        for (int column = 0; column < 4; ++column)
            for (int c = 0; c < 3; ++c) {
                const int v = (column < 2 ? bone[c] : 255) * percent / 100;
                t.push_back(std::uint8_t(v > 255 ? 255 : v));
            }
    }
    return t;
}

// ------------------------------------------------------------------ marker

// The selection marker under a selected dinosaur: a flat ring of twelve
// segments, 0.01 across, that the marker scales by the dinosaur's size.
void BuildMarker(kgImportMesh& mesh)
{
    mesh.Clear();
    mesh.m_Name.Assign("DinoMarker");
    kgImportMaterial material;
    material.m_Ambient = 0xFFFFD020u;
    material.m_Diffuse = 0xFFFFD020u;
    material.m_MaterialName.Assign("Marker");
    mesh.m_Materials.push_back(material);
    constexpr int kSegments = 12;
    // Corner cosines and sines of the twelve segments, written out so the
    // bytes do not depend on the maths library.
    static const float kCos[kSegments] = {1.0f,  0.866025f,  0.5f,  0.0f, -0.5f, -0.866025f,
                                          -1.0f, -0.866025f, -0.5f, 0.0f, 0.5f,  0.866025f};
    static const float kSin[kSegments] = {0.0f, 0.5f,  0.866025f,  1.0f,  0.866025f,  0.5f,
                                          0.0f, -0.5f, -0.866025f, -1.0f, -0.866025f, -0.5f};
    for (int i = 0; i < kSegments; ++i) {
        mesh.m_Positions.emplace_back(0.005f * kCos[i], 0.005f * kSin[i], 0.0f);
        mesh.m_Positions.emplace_back(0.004f * kCos[i], 0.004f * kSin[i], 0.0f);
    }
    for (int i = 0; i < kSegments; ++i) {
        const std::uint32_t a = std::uint32_t(2 * i), b = a + 1, c = std::uint32_t(2 * ((i + 1) % kSegments)),
                            d = c + 1;
        for (std::uint32_t v : {a, c, b, b, c, d})
            mesh.m_Indices.push_back(v);
        mesh.m_FaceMaterials.push_back(0);
        mesh.m_FaceMaterials.push_back(0);
    }
}

// The building's focus marker: a square frame lying on the ground. The
// marker is scaled by 100 x the building's larger side in cells, so the
// frame's half side of 0.0055 runs just outside the footprint.
void BuildBuildingMarker(kgImportMesh& mesh)
{
    mesh.Clear();
    mesh.m_Name.Assign("BuildingMarker");
    kgImportMaterial material;
    material.m_Ambient = 0xFFFFD020u;
    material.m_Diffuse = 0xFFFFD020u;
    material.m_MaterialName.Assign("Marker");
    mesh.m_Materials.push_back(material);
    static const float kCornerX[4] = {1.0f, -1.0f, -1.0f, 1.0f};
    static const float kCornerY[4] = {1.0f, 1.0f, -1.0f, -1.0f};
    for (int i = 0; i < 4; ++i) {
        mesh.m_Positions.emplace_back(0.0055f * kCornerX[i], 0.0055f * kCornerY[i], 0.0f);
        mesh.m_Positions.emplace_back(0.005f * kCornerX[i], 0.005f * kCornerY[i], 0.0f);
    }
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t a = std::uint32_t(2 * i), b = a + 1, c = std::uint32_t(2 * ((i + 1) % 4)), d = c + 1;
        for (std::uint32_t v : {a, c, b, b, c, d})
            mesh.m_Indices.push_back(v);
        mesh.m_FaceMaterials.push_back(0);
        mesh.m_FaceMaterials.push_back(0);
    }
}

// ------------------------------------------------------------------ writing

bool WriteMeshList(std::uint32_t kind, kgImportMesh& mesh, const std::filesystem::path& path)
{
    kgImportMeshList list;
    list.push_back(mesh);
    kgVMeshXMdl model(kind);
    model.SetList(&list);
    return WriteEngineCache(model, path);
}

} // namespace

const std::vector<std::string>& DinosaurModelNames()
{
    static const std::vector<std::string> names = RecordNames(kSpecies);
    return names;
}

const std::vector<std::string>& DinosaurFamilyNames()
{
    static const std::vector<std::string> names = RecordNames(kFamilies);
    return names;
}

const std::vector<std::string>& DinosaurSlotClips()
{
    static const std::vector<std::string> clips = {
        "Stand",  "Walk", "Run",    "TurnL",  "TurnR",  "TurnL",  "Walk", "Walk", "Attack", "Attack", "Attack",
        "Attack", "Run",  "Attack", "Attack", "Attack", "Attack", "Hit",  "Hit",  "Hit",    "Hit",    "Die",
        "Walk",   "Walk", "Walk",   "Roar",   "Roar",   "Eat",    "Rest", "Rest", "Rest",   "Idle",   "Idle",
        "Roar",   "Idle", "Idle",   "Idle",   "Run",    "Attack", "Eat",  "Hit",  "Die",    "Roar",   "Roar",
        "Roar",   "Roar", "Walk",   "Run",    "Attack", "Idle",   "Hit"};
    return clips;
}

const std::vector<std::string>& AdornmentNames()
{
    static const std::vector<std::string> names(std::begin(kAdornments), std::end(kAdornments));
    return names;
}

bool WriteDinosaurs(const std::filesystem::path& dataRoot)
{
    const EngineScope engine;
    bool ok = true;
    const std::filesystem::path dinos = dataRoot / "graphics" / "actors" / "dinos";
    for (const Species& s : kSpecies) {
        const std::filesystem::path folder = dinos / s.name;
        kgSkeletonResource skeleton;
        BuildSkeleton(s, skeleton);
        ok = WriteEngineCache(skeleton, folder / (std::string(s.name) + ".skel")) && ok;
        for (int level = 0; level < 3; ++level) {
            const std::string stem = std::string(s.name) + "_lod" + std::to_string(level + 1);
            kgImportMesh mesh;
            BuildMesh(s, level, true, mesh);
            ok = WriteMeshList(kgMODEL_KIND_SKIN, mesh, folder / (stem + ".skin")) && ok;
            BuildMesh(s, level, false, mesh);
            ok = WriteMeshList(kgMODEL_KIND_MESH, mesh, folder / (stem + ".mesh")) && ok;
        }
    }
    std::vector<std::string> clips;
    for (const std::string& c : DinosaurSlotClips())
        if (std::find(clips.begin(), clips.end(), c) == clips.end())
            clips.push_back(c);
    for (const Family& f : kFamilies) {
        const std::filesystem::path folder = dinos / "animations" / f.name;
        for (const std::string& clip : clips) {
            kgAnimResource anim;
            BuildClip(clip, f, kSpecies[0], anim);
            ok = WriteEngineCache(anim, folder / (std::string(f.name) + "_" + clip + ".anim")) && ok;
        }
    }
    const std::filesystem::path elements = dataRoot / "graphics" / "actors" / "elements_sup";
    for (int k = 0; k < int(sizeof(kAdornments) / sizeof(kAdornments[0])); ++k) {
        kgImportMesh mesh;
        BuildAdornment(k, mesh);
        ok = WriteMeshList(kgMODEL_KIND_MESH, mesh, elements / (std::string(kAdornments[k]) + ".mesh")) && ok;
    }
    const std::vector<std::uint8_t> texture = AdornmentTexture();
    ok = ToolWriteFile(elements / "adornment.tga", texture.data(), texture.size()) && ok;
    kgImportMesh marker;
    BuildMarker(marker);
    ok = WriteMeshList(kgMODEL_KIND_MESH, marker, dataRoot / "graphics" / "focus" / "dino_marker.mesh") && ok;
    kgImportMesh buildingMarker;
    BuildBuildingMarker(buildingMarker);
    ok = WriteMeshList(kgMODEL_KIND_MESH, buildingMarker, dataRoot / "graphics" / "focus" / "building_marker.mesh") &&
         ok;
    return ok;
}

} // namespace modelgen
