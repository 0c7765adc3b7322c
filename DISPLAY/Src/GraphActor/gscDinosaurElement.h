// The scene element of a dinosaur: a detail-level element whose three levels
// its animator adds and poses; it hands its blob shadow to the park's shadow
// batch and shows the selection marker while selected. Also the shadow
// batch (every blob shadow of a frame in one draw) and the turning, pulsing
// focus marker.
#pragma once
#include <cstdint>
#include <vector>

#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "core/krMemSTL.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"

class aacDinosaurAnimator;
class gscMeshBank;
class kgMesh;
class saDinosaur;

struct gscBlobShadow {
    std::int32_t m_Shape = 0;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_HalfX = 0.0f;
    float m_HalfY = 0.0f;
    float m_Heading = 0.0f;
    float m_Alpha = 1.0f;
    bool m_bRotate = true;
    bool m_bUseAlpha = false;
};

// One vertex of the shadow buffer (position, diffuse, uv: 24 bytes).
struct gscShadowVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

class gscBlobShadows {
public:
    static constexpr std::uint32_t kVertexFormat = 0x10121u;
    static constexpr std::uint32_t kUsage = 0x208u;
    static constexpr std::uint32_t kInitialCapacity = 200;

    gscBlobShadows();
    ~gscBlobShadows();
    gscBlobShadows(const gscBlobShadows&) = delete;
    gscBlobShadows& operator=(const gscBlobShadows&) = delete;

    void Add(const gscBlobShadow* shadow);
    void Draw(gscGraphicContext& context);

    // The six vertices of a record.
    void WriteVertices(const gscBlobShadow& shadow, gscShadowVertex out[6]) const;
    std::uint32_t GetCapacity() const { return m_Capacity; }
    std::size_t GetPendingCount() const { return m_Records.size(); }

private:
    bool Grow(std::uint32_t needed);

    kgVertex m_Buffer;
    kgRenderStateID m_State;
    kgTextureID m_Texture;
    float m_Rects[2][4] = {{0.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 1.0f, 1.0f}};
    std::uint32_t m_Capacity = kInitialCapacity;
    std::vector<const gscBlobShadow*, krMemSTLAllocator<const gscBlobShadow*>> m_Records;
    std::vector<gscShadowVertex, krMemSTLAllocator<gscShadowVertex>> m_Staging;
};

class gscFocusMarker {
public:
    gscFocusMarker(const char* meshName, gscMeshBank* bank);

    void SetSize(float size) { m_Size = size; }
    void SetElement(gscElement* element) { m_pElement = element; }
    void Forget(const gscElement* element)
    {
        if (m_pElement == element)
            m_pElement = nullptr;
    }
    void Advance(float dt) { m_Time += dt; }
    void Draw(gscGraphicContext& context);
    // The marker's matrix for a camera distance (before the mesh draw).
    kmMatrix ComputeMatrix(const kmVector3& position, float cameraDistance) const;

    gscElement* GetElement() const { return m_pElement; }
    float GetSize() const { return m_Size; }

private:
    kgMesh* m_pMesh = nullptr;
    float m_Time = 0.0f;
    float m_Size = 0.0f;
    gscElement* m_pElement = nullptr;
};

// The park's shadow batch and dinosaur marker while a park runs (null
// otherwise).
extern gscBlobShadows* g_pBlobShadows;
extern gscFocusMarker* g_pDinosaurMarker;

class gscDinosaurElement : public gscLODElement {
public:
    gscDinosaurElement(saDinosaur* dinosaur, gscBlobShadows* shadows, void* effectManager);
    ~gscDinosaurElement() override;

    void Update(float dt) override;
    void UpdateVisible(float dt) override;
    void Transform(gscGraphicContext& context) override;
    void Draw(gscGraphicContext& context) override;

    // Forgets every level (their owner, the animator, deletes them).
    void ClearLevels();

    // The animator hands its visible flag (and takes it back with null).
    void SetAnimatorFlag(std::uint8_t* flag) { m_pAnimationFlag = flag; }
    std::uint8_t* GetAnimatorFlag() const { return m_pAnimationFlag; }
    void SetAnimator(aacDinosaurAnimator* animator) { m_pAnimator = animator; }
    aacDinosaurAnimator* GetAnimator() const { return m_pAnimator; }

    saDinosaur* GetDinosaur() const { return m_pDinosaur; }
    const gscBlobShadow& GetShadow() const { return m_Shadow; }
    void SetBehavior(void* behavior) { m_pBehavior = behavior; }
    void* GetBehavior() const { return m_pBehavior; }
    void* GetEffectManager() const { return m_pEffectManager; }

    // The shadow heading of a world matrix: atan2(-m22, -m21).
    static float HeadingOf(const kmMatrix& world);

private:
    saDinosaur* m_pDinosaur;
    std::uint8_t* m_pAnimationFlag = nullptr;
    gscBlobShadow m_Shadow;
    gscBlobShadows* m_pShadows;
    void* m_pBehavior = nullptr;
    void* m_pEffectManager;
    aacDinosaurAnimator* m_pAnimator = nullptr;
};
