// Writer of flex scene text files: the header, the mesh records (with their
// older layout and their geometry block), cameras, helpers, textures,
// materials, sampled controllers and a bone motion, in the order and layout
// the engine's reader walks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ModelShapes.h"

namespace modelgen {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

struct FlexNode {
    std::string name;
    int id = 0, parent = 0;
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    std::uint32_t color = 0x808080; // 0x00BBGGRR
};

struct FlexSkin {
    bool rigid = false;
    // Weighted: per stored position its influences (bone id, weight, offset).
    struct Influence {
        int bone = 0;
        float weight = 1;
        Vec3 offset;
    };
    std::vector<std::vector<Influence>> influences;
    std::vector<int> bones; // bone ids of the skin
};

struct FlexMeshRecord {
    FlexNode node;
    ShapeMesh shape;
    std::vector<int> slots;              // scene material index per slot (-1 for none)
    std::vector<int> groupMaterials;     // material id per slot's face group (-1: default)
    std::vector<std::string> extraFlags; // object flag lines written as they are
    bool skeleton = false;
    int boneId = 0;
    bool skin = false;
    FlexSkin skinData;
    bool quantised = false; // older layout quantised to 16 bits
    bool colors = false;    // per-vertex colours from the normals
    bool faceNormals = false;
    bool idList = false;
    bool twoComponentUV = true;
};

struct FlexCamera {
    FlexNode node;
    bool perspective = true;
    float fov = 0.785398f, nearPlane = 10, farPlane = 10000;
};

struct FlexHelper {
    FlexNode node;
    std::string kind = "dummy object";
    float sizes[3] = {0, 0, 0};
};

struct FlexTexture {
    std::string file;
    int id = 0;
};

struct FlexMaterial {
    std::string name;
    int id = 0;
    int diffuseTexture = -1; // texture id of map slot 1
    float diffuseAmount = 1;
    Vec3 ambient{0.2f, 0.2f, 0.2f}, diffuse{0.8f, 0.8f, 0.8f}, specular{0.9f, 0.9f, 0.9f};
    Vec3 selfIllumination{0.5f, 0.5f, 0.5f};
    bool special = false; // the third flag
    float power = 0.25f;
};

struct FlexController {
    std::string name;
    int object = 0;
    bool scale = false; // PRS, else PR
    std::vector<float> samples;
};

struct FlexMotion {
    std::string name = "motion", skeleton = "skeleton";
    struct Track {
        int bone = 0;
        std::vector<Vec3> positions;
        std::vector<Quat> rotations;
    };
    std::vector<Track> tracks;
};

struct FlexSceneDesc {
    int tickStep = 160;
    std::vector<FlexMeshRecord> meshes;
    std::vector<FlexCamera> cameras;
    std::vector<FlexHelper> helpers;
    std::vector<FlexTexture> textures;
    std::vector<FlexMaterial> materials;
    std::vector<FlexController> controllers;
    FlexMotion motion;
    bool hasMotion = false;
};

// The whole file text (LF line ends).
std::string WriteFlexScene(const FlexSceneDesc& scene);
// A real with at most six decimals and always a fraction ("1.0", "-0.25").
std::string Real(float v);

} // namespace modelgen
