// The graphics of a show arena: the attraction base plus its feature
// factory (cages, tiles, teleports, waypoints, baits, and every other type
// as a mesh feature), an update of every feature in every frame, a refresh
// after a load, and the winning team's victory effect at the arena's four
// corners. Also the cage element: a band standing around the cage's
// footprint in the cage team's colour that sinks into the ground while the
// cage opens and is hidden once it is gone.
#pragma once
#include <cstdint>

#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphAttraction/gatAttraction.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"

class stCage;
class stShow;

// The cage team texture of a team (yellow for a team outside 0..3) and its
// victory effect (null for such a team).
const char* gatTeamTexture(std::int32_t team);
const char* gatWinEffect(std::int32_t team);

// One vertex of a cage band (both uv sets equal).
struct gatBandVertex {
    float x, y, z;
    float u, v;
};

class gatTeamBorder : public gatAttractionFeature {
public:
    gatTeamBorder(const gatFeatureDesign& design, stCage* cage, const gpkTerrainPlacer* placer,
                  gscBlobShadows* shadows);
    ~gatTeamBorder() override;

    void Update(float dt) override;
    void UpdateVisible(float dt) override;
    void Refresh() override;
    void Draw(gscGraphicContext& context) override;
    void Pick(gscGraphicContext& context, gscPickHits& hits) override;

    void SetTeam(std::int32_t team);
    void Place();
    // The ten band vertices in the cage's own frame.
    void ComputeBand(gatBandVertex out[10]) const;
    const gscBlobShadow& GetShadow() const { return m_Shadow; }
    const char* GetTeamTextureName() const { return m_TeamName; }
    stCage* GetCage() const { return m_pCage; }

private:
    void PlaceMatrix();

    kgVertex m_Band;
    kgTextureID m_DesignTexture;
    kgTextureID m_TeamTexture;
    kgRenderStateID m_BandState;
    gscBlobShadow m_Shadow;
    gscBlobShadows* m_pShadows;
    gatFeatureDesign m_Design;
    const gpkTerrainPlacer* m_pPlacer;
    stCage* m_pCage;
    const char* m_TeamName = nullptr;
};

class gatShow : public gatAttraction {
public:
    gatShow(const gatWallDesign& design, stShow* show, const gpkTerrainPlacer* placer, gpkEffectManager* effects,
            gscMeshBank* bank);
    ~gatShow() override;

    void Update(float dt) override;
    void Refresh() override;
    gscElement* AddFeature(const gatFeatureDesign& design, stElement* feature, gscBlobShadows* shadows) override;
    void RemoveFeature(std::int32_t index) override;
    // The team border of the feature at the index (the show's element of
    // the same index) takes the team's colour; another feature, or an index
    // outside the list, changes nothing.
    void ShowTeam(std::int32_t elementIndex, std::int32_t team) override;

    // The four corner points of the effect, 10 units above the terrain.
    void WinEffectPoints(kmVector3 out[4]) const;
    void PlayWinEffect(const char* effect);
    stShow* GetShow() const { return m_pShow; }

private:
    stShow* m_pShow;
};
