// A dinosaur's animator: builds the dinosaur's own skeleton from the limb
// groups of its genotype, gives its scene element three detail levels, and
// in every frame in which the dinosaur was seen poses the skeleton from the
// simulated motion (animation slot, time, blend), stands it on the terrain,
// tilts it with the slope under its feet and writes the element's world
// matrix.
#pragma once
#include <cstdint>
#include <vector>

#include "ANIM/Src/AnimManager/anmGenotypeTranslator.h"
#include "APPLI/Src/TavoResident/trsResidentParts.h"
#include "core/krMemSTL.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

class aacDinosaurLOD;
class anmFamilyAnimationData;
class gacDinosaurSkin;
class gscDinosaurElement;
class kgSkeletonPose;
class kgSkeletonResource;
class saDinosaur;
class spParkHeightmap;
struct saPhenotype;

constexpr std::int32_t aacATTACH_POINT_COUNT = anmADORNMENT_POINT_COUNT;
// The dummy bones adornments hang on, in attach-point order.
extern const char* const g_AttachPointNames[aacATTACH_POINT_COUNT];

// What the animation reads of a phenotype, by role.
struct aacPhenotypeValues {
    std::int32_t m_BodySize = 0;
    std::int32_t m_SecondSize = 0;
    std::int32_t m_Stride = 0;
    std::int32_t m_LimbSizes[5] = {};                  // head, arms, legs, back, tail
    float m_Proportions[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // neck, arms, legs, tail
    std::int32_t m_Adornments[aacATTACH_POINT_COUNT] = {};
    std::int32_t m_SkinPattern = 0;
    std::int32_t m_StateSet = 0;
    float m_SpecialRootFactor = 1.0f;
    float m_ActionHeader[3] = {};
    std::int32_t m_BodyFamily = 0;
    bool m_FourLegged = true;
};
void aacReadPhenotype(const saPhenotype& phenotype, aacPhenotypeValues& out);

// The terrain height at a world position: bilinear over the samples, 0 off
// the map (and without a map).
float aacGetWorldHeight(const spParkHeightmap* heightmap, float x, float y);

// The motion state an animator poses from.
struct aacMotionState {
    float m_Position[2] = {0.0f, 0.0f};
    float m_Direction[2] = {1.0f, 0.0f};
    float m_Time = 0.0f;
    float m_BlendWeight = 0.0f;
    std::int32_t m_BlendState = 0;
    std::int32_t m_NextSlot = 0;
    std::int32_t m_CurrentSlot = 0;
};
void aacReadMotion(saDinosaur& dinosaur, aacMotionState& out);
// The animation slot of a motion code: the path moves 52 and 53 play walk
// and run; anything else outside the slots plays slot 0.
std::int32_t aacSlotOfMotionCode(std::int32_t code);

// The ground tilt: rows 0-2 of T from the four reference heights.
void aacGroundTilt(float hLeft, float hRight, float hFront, float hHind, float frontToHind, float leftToRight,
                   kmMatrix& out);

class aacDinosaurAnimator : public trsAnimator {
public:
    aacDinosaurAnimator(const anmAnimatorSetup& setup, gscDinosaurElement* element, const gacDinosaurSkin* skin);
    ~aacDinosaurAnimator() override;
    aacDinosaurAnimator(const aacDinosaurAnimator&) = delete;
    aacDinosaurAnimator& operator=(const aacDinosaurAnimator&) = delete;

    void Build(const anmAnimatorSetup& setup, const gacDinosaurSkin* skin);
    void Destroy();
    void Rebuild(const anmAnimatorSetup& setup, const gacDinosaurSkin* skin);
    // The per-frame update (clears the flags).
    void Update();
    // Poses the skeleton for a render view: no root motion, slot at time,
    // turned about z by the angle.
    void SetViewPose(std::int32_t slot, float time, float angle);
    // Poses the skeleton for a portrait: slot 0 at time 0, standing upright
    // at (512, 512, 512), with the pose's options (a park dinosaur's root
    // motion) left as they are. The park's pose comes back with the next
    // pass of the animation manager, seen or not.
    void SetPortraitPose();
    kmVector3 GetBonePosition(std::int32_t bone) const;
    std::int32_t GetShownLevel() const;

    void SetTerrain(const spParkHeightmap* terrain) { m_pTerrain = terrain; }
    const spParkHeightmap* GetTerrain() const { return m_pTerrain; }
    gscDinosaurElement* GetElement() const { return m_pElement; }
    // Detaches from an element that goes away first.
    void ForgetElement() { m_pElement = nullptr; }
    const kgSkeletonPose* GetPose() const { return m_pPose; }
    const kgSkeletonResource* GetSkeleton() const { return m_pSkeleton; }
    aacDinosaurLOD* GetLevel(std::int32_t level) const
    {
        return level >= 0 && std::size_t(level) < m_Levels.size() ? m_Levels[std::size_t(level)] : nullptr;
    }
    const anmFamilyAnimationData* GetFamily() const { return m_pFamily; }
    // The slot and time posed by the last update.
    std::int32_t GetPosedSlot() const { return m_PosedSlot; }
    float GetCurrentTime() const { return m_CurrentTime; }
    float GetHipHeight() const { return m_HipHeight; }
    const kmVector3& GetRootMotionScale() const { return m_RootMotionScale; }
    float GetFrontToHind() const { return m_FrontToHind; }
    float GetLeftToRight() const { return m_LeftToRight; }
    float GetThreshold(std::int32_t level) const { return m_Thresholds[level]; }

    // Set by the element's visible pass, cleared by Update.
    std::uint8_t m_bVisible = 1;
    std::uint8_t m_bFirstUpdate = 1;

private:
    void ScaleBone(float factor, const char* boneName);
    void MeasureFeet(const aacPhenotypeValues& values);
    kgQuatAnim* Animation(std::int32_t slot) const;
    std::int32_t FindBone(const char* name, std::int32_t previous) const;

    float m_HipHeight = 0.0f;
    kmVector3 m_RootMotionScale = kmVector3(1.0f, 1.0f, 1.0f);
    std::int32_t m_RootBone = 0;
    kmVector3 m_Front, m_Hind, m_Left, m_Right;
    float m_FrontToHind = 0.0f;
    float m_LeftToRight = 0.0f;
    float m_CurrentTime = 0.0f;
    std::vector<aacDinosaurLOD*, krMemSTLAllocator<aacDinosaurLOD*>> m_Levels;
    gscDinosaurElement* m_pElement = nullptr;
    kgSkeletonPose* m_pPose = nullptr;
    kgSkeletonResource* m_pSkeleton = nullptr;
    const anmFamilyAnimationData* m_pFamily = nullptr;
    kgQuatAnim* const* m_pAnimations = nullptr;
    const spParkHeightmap* m_pTerrain = nullptr;
    float m_SpecialRootFactor = 1.0f;
    std::int32_t m_PosedSlot = -1;
    float m_Thresholds[anmLEVEL_COUNT] = {};
};
