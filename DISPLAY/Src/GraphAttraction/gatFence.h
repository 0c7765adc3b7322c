// The graphics of a fenced enclosure: its decal and walls (the attraction
// base) and its lunch boxes, its only features. A lunch box is a mesh
// feature turned half a turn that carries the food pile of its food source
// and a fixed square shadow; the wall section under it shows the door.
#pragma once
#include <cstdint>

#include "DISPLAY/Src/GraphActor/gacFoodSource.h"
#include "DISPLAY/Src/GraphAttraction/gatAttraction.h"
#include "DISPLAY/Src/GraphAttraction/gatMeshFeature.h"

class stFence;
class stLunchBox;
class stShow;

class gatLunchBoxFeature : public gatAttractionMeshFeature {
public:
    gatLunchBoxFeature(const gatFeatureDesign& design, stLunchBox* lunchBox, stShow* show,
                       const gpkTerrainPlacer* placer, gscBlobShadows* shadows, gpkEffectManager* effects,
                       gscMeshBank* bank);
    ~gatLunchBoxFeature() override;

    void SetOwner(gscElement* owner) override;
    // The food pile follows its source; the mesh feature's own effects,
    // variants and icons do not apply to a lunch box.
    void Update(float dt) override;
    void Transform(gscGraphicContext& context) override;
    void Draw(gscGraphicContext& context) override;

    gacFoodSource& GetFood() { return m_Food; }
    stLunchBox* GetLunchBox() const { return m_pLunchBox; }

private:
    gacFoodSource m_Food;
    stLunchBox* m_pLunchBox;
};

class gatFence : public gatAttraction {
public:
    gatFence(const gatWallDesign& design, stFence* fence, stShow* lunchBoxShow, const gpkTerrainPlacer* placer,
             gscMeshBank* bank, gpkEffectManager* effects);
    ~gatFence() override;

    // "LunchBox" (any case) gets a lunch box; another type is reported and
    // gets an empty slot.
    gscElement* AddFeature(const gatFeatureDesign& design, stElement* feature, gscBlobShadows* shadows) override;
    // Rebuilds the walls (the door goes with the lunch box), then removes
    // the slot.
    void RemoveFeature(std::int32_t index) override;

    stFence* GetFence() const { return m_pFence; }

private:
    stShow* m_pLunchBoxShow;
    stFence* m_pFence;
};
