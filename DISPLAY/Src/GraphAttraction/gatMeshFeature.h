// Show features and lunch boxes drawn as meshes: up to three detail levels,
// each with an optional alternative mesh the simulation can switch to (or
// hide the feature), an optional extra mesh, effects started by the show's
// runs and by the feature's own events, an optional effect rising from the
// feature, the feature's icon grid while selected, and for a judge a lock
// icon while the show has not been asked to start.
#pragma once
#include <cstdint>
#include <vector>

#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphAttraction/gatDesign.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "core/krMemSTL.h"
#include "core/krString.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

class gatBillboards;
class gpkEffectInstance;
class gpkEffectManager;
class gpkTerrainPlacer;
class gscMeshBank;
class gscMeshElement;
class gscScreenIcon;
class kgMesh;
class stElement;
class stShow;

// An effect that rises from a point at a constant velocity until it ends.
class gatFeatureEmitter {
public:
    gatFeatureEmitter(const krString& name, const kmVector3& start, const kmVector3& velocity,
                      gpkEffectManager* effects);
    void Start();
    void Update(float dt);
    bool IsFollowing() const { return m_Index >= 0; }
    kmVector3 GetPosition() const;

private:
    krString m_Name;
    kmVector3 m_Start;
    kmVector3 m_Velocity;
    float m_Elapsed = 0.0f;
    gpkEffectManager* m_pEffects;
    std::int32_t m_Index = -1;  // the followed instance of the effect
    std::uint32_t m_Starts = 0; // its start count at this emitter's start
};

// Show events as the feature elements read them: the run reset, the start
// announcement, the evacuation and the victory of this tick, and the
// standing start request.
bool gatRunReset(const stShow* show);
bool gatStartAnnounced(const stShow* show);
bool gatEvacuation(const stShow* show);
bool gatStartRequested(const stShow* show);

// The show-run and event effects of a feature: reads the feature's flags.
struct gatFeatureFlags {
    bool m_Changed = false;
    bool m_Active = false;
    bool m_VariantChanged = false;
    bool m_Event = false;
    std::int32_t m_Variant = 0;
};
gatFeatureFlags gatFlagsOf(const stElement* feature);

class gatAttractionMeshFeature : public gscLODElement {
public:
    gatAttractionMeshFeature(const gatFeatureDesign& design, stElement* feature, stShow* show,
                             const gpkTerrainPlacer* placer, gpkEffectManager* effects, gscBlobShadows* shadows,
                             gscMeshBank* bank);
    ~gatAttractionMeshFeature() override;

    void Update(float dt) override;
    void UpdateVisible(float) override {}
    void Refresh() override;
    void Draw(gscGraphicContext& context) override;
    void GetPosition(kmVector3& out) const override { gscElement::GetPosition(out); }

    // Every level shows mesh v when the design names a level-1 alternative;
    // hidden from v = 2 on.
    void ApplyVariant(std::int32_t variant);

    bool IsHidden() const { return m_bHidden; }
    bool IsJudge() const { return m_bJudge; }
    std::int32_t GetStartEffectIndex() const { return m_StartIndex; }
    const gscBlobShadow& GetShadow() const { return m_Shadow; }
    gatFeatureEmitter* GetEmitter() const { return m_pEmitter; }
    gatBillboards* GetIcons() const { return m_pIcons; }
    gscScreenIcon* GetLockIcon() const { return m_pLockIcon; }
    const gatFeatureDesign& GetDesign() const { return m_Design; }
    stElement* GetFeature() const { return m_pFeature; }
    // The mesh index that level i shows.
    std::int32_t GetLevelIndex(std::size_t level) const;
    // Level i's element, or null.
    const gscMeshElement* GetLevel(std::size_t level) const { return level < m_Made.size() ? m_Made[level] : nullptr; }
    const std::vector<float, krMemSTLAllocator<float>>& GetThresholds() const { return m_Thresholds; }

protected:
    void DrawExtra();

    gpkEffectManager* m_pEffects;
    gscBlobShadows* m_pShadows;
    gscBlobShadow m_Shadow;
    stElement* m_pFeature;
    gatFeatureDesign m_Design;
    bool m_bHidden = false;
    kgMesh* m_pExtraMesh = nullptr;
    kmMatrix m_ExtraMatrix;
    std::int32_t m_StartIndex = -1;
    bool m_bJudge = false;
    stShow* m_pShow;
    gatFeatureEmitter* m_pEmitter = nullptr;
    gatBillboards* m_pIcons = nullptr;
    gscScreenIcon* m_pLockIcon = nullptr;
    std::vector<gscMeshElement*, krMemSTLAllocator<gscMeshElement*>> m_Made;
};
