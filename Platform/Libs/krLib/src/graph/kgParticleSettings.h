// The shared, read-only description of one particle effect, read from a
// settings file under "data/particle/": how many particles, how long they
// live, how they are born, move, grow, turn and change colour, the texture
// and render-state set that draw them, and the child effects beneath them
// (up to ten child settings files, loaded recursively and owned).
//
// Times are in the particle clock's unit, a tenth of a second; angles in
// radians; lengths in world units. Ranges are kept as a minimum and a
// difference (maximum - minimum), the gravity as its value at age 0 and its
// change up to age 1.
//
// Bad values are reported and replaced: a value that is not a number gives
// the key's default, a negative particle count 0, a count above
// kgPARTICLE_MAX_COUNT that maximum, and a life bound of particles that
// would live no time at all kgPARTICLE_MIN_LIFE. A file that names itself as
// a child, directly or through its children, has that child refused, and a
// tree is limited in depth, in size and in its total particle count.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"
#include "graph/kgColor.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgMaterialCtrl.h"
#include "graph/kgTextureCtrl.h"

class krINI;

// The folder of the settings files, of their textures and children.
constexpr const char* kgPARTICLE_FOLDER = "data/particle/";
// Most particles one settings object, and one whole tree of them, may ask
// for; a larger count is reported and lowered.
constexpr std::int32_t kgPARTICLE_MAX_COUNT = 65536;
// Shortest life a particle may have (a thousandth of a second); life bounds
// below it are reported and raised, so that every particle ages at a finite
// rate.
constexpr float kgPARTICLE_MIN_LIFE = 0.01f;
// Deepest chain of child settings, and most settings objects in one tree.
constexpr int kgPARTICLE_MAX_DEPTH = 16;
constexpr int kgPARTICLE_MAX_TREE = 256;
// Children one settings file may name (HIERARCHY01 to HIERARCHY10) and the
// entries of each colour gradient.
constexpr int kgPARTICLE_MAX_CHILDREN = 10;
constexpr int kgPARTICLE_GRADIENT_SIZE = 128;

enum kgParticleFlag : int {
    kgPF_BURST,
    kgPF_SCRAMBLE,
    kgPF_AUTO_REVIVAL,
    kgPF_USE_VOLUME,
    kgPF_LINEAR_MIX,
    kgPF_DIAGONAL_MIX,
    kgPF_CHAOTIC_MIX,
    kgPF_ROTATION,
    kgPF_INTERPOLATION_ON_MOVE,
    kgPF_UPDATE_VISIBLE,
    kgPF_COUNT
};

class kgParticleSettings {
public:
    using SettingsList = std::vector<kgParticleSettings*, krMemSTLAllocator<kgParticleSettings*, krMEM_SLOT_GRAPH>>;

    // No particles, volume (1, 1, 1), flags off, no children; the material
    // (ambient opaque white, everything else zero) is created.
    kgParticleSettings();
    // Frees every child settings object, recursively.
    ~kgParticleSettings();
    kgParticleSettings(const kgParticleSettings&) = delete;
    kgParticleSettings& operator=(const kgParticleSettings&) = delete;

    // Reads "data/particle/" + name (the name may hold sub-folders) and sets
    // every member: a missing key gives its default, a missing file every
    // default. Loads the texture, the render-state set and the children.
    void Load(const char* name);
    // The last step of Load: one loaded settings object per child name.
    void LoadChildren();
    // The settings part of Load from a document already read: every value,
    // the texture, the render-state set and the child names (not the
    // children themselves). file names the document in reports.
    void Read(krINI& document, const char* file);

    bool GetFlag(kgParticleFlag flag) const { return m_Flags[flag] != 0; }
    int GetChildCount() const { return int(m_Children.size()); }
    kgParticleSettings* GetChild(int i) const { return m_Children[std::size_t(i)]; }

    kgTextureID m_Texture;
    kgRenderStateID m_RenderState;
    krString m_TextureName;
    krString m_RenderStateName;
    std::int32_t m_Count = 0;
    std::int32_t m_Capacity = 0;
    float m_LifeStart = 0.0f;
    float m_LifeRange = 0.0f;
    float m_Duration = 0.0f;
    float m_Delay = 0.0f;
    krStringList m_ChildNames;
    SettingsList m_Children;
    float m_SizeStartMin = 0.0f;
    float m_SizeStartRange = 0.0f;
    float m_SizeEndMin = 0.0f;
    float m_SizeEndRange = 0.0f;
    float m_RotationStartMin = 0.0f;
    float m_RotationStartRange = 0.0f;
    float m_RotationEndMin = 0.0f;
    float m_RotationEndRange = 0.0f;
    float m_GravityStart[3] = {};
    float m_GravityChange[3] = {};
    float m_DirectionMin[3] = {};
    float m_DirectionRange[3] = {};
    kgColor m_Gradient[2][kgPARTICLE_GRADIENT_SIZE];
    float m_Volume[3] = {1.0f, 1.0f, 1.0f};
    kgMaterialID m_Material;
    std::uint8_t m_Flags[kgPF_COUNT] = {};

private:
    void FreeChildren();
};
