// The pick set of the park screen: a mask of the kinds a click in the 3-D
// view may hit and one list of hits per kind, nearest first. A left click
// fills the lists of the kinds in the mask; the states read them in the
// update of the same frame; they are emptied after the frame is drawn.
//
// Residents with a scene element are picked through the scene (the ray
// under the cursor); those the scene does not hit (no element yet, or an
// element without pick geometry, or a ray that passes between a small
// dinosaur's legs) are then picked on the ground: a mobile resident whose
// footprint holds the ground point under the cursor, a show or an enclosure
// whose rectangle holds that point, a feature whose cells are within reach
// of it.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"

class gpkParkScene;
class gscElement;
class kgHeightmap;
class pwdWorldManager;
class stElement;
class trsResident;

enum pvwPickKind : int {
    pvwPICK_DINOSAURS = 0,
    pvwPICK_SHOWS = 1,
    pvwPICK_ENCLOSURES = 2,
    pvwPICK_FEATURES = 3,
    pvwPICK_BUILDINGS = 4,
    pvwPICK_VISITORS = 5,
    pvwPICK_KIND_COUNT = 6,
};

struct pvwPickHit {
    gscElement* m_pElement = nullptr;
    trsResident* m_pResident = nullptr;
    // For a feature: its index among its attraction's placements.
    std::int32_t m_Feature = -1;
    float m_Point[3] = {};
    float m_Distance = 0.0f;
};

using pvwPickHitList = std::vector<pvwPickHit, krMemSTLAllocator<pvwPickHit>>;

class pvwSelectionHighlight {
public:
    static constexpr std::int32_t kAllKinds = 0x3F;
    // Reach, in world units, of a ground pick: of a mobile resident from
    // where it is drawn, its footprint radius but never less than this (the
    // half cell it stands in); of a feature from the edge of its cells (a
    // click on its model may meet the ground just beside it).
    static constexpr float kLeastMobileReach = 0.5f;
    static constexpr float kFeatureReach = 1.5f;

    // Mask 0, default mask all kinds, empty lists. Either may be null.
    pvwSelectionHighlight(gpkParkScene* scene, pwdWorldManager* world);

    void SetWorld(pwdWorldManager* world) { m_pWorld = world; }
    // For each kind of the mask, in bit order, appends the hits under the
    // cursor the scene was last given.
    void Pick();
    // The same at a given ground point (what Pick does after finding the
    // ground under the cursor).
    void PickAtGround(const float ground[3]);
    // Empties every list.
    void Clear();
    void RestoreMask() { m_Mask = m_DefaultMask; }
    void SetMask(std::int32_t mask) { m_Mask = mask; }
    std::int32_t GetMask() const { return m_Mask; }

    pvwPickHitList& GetHits(int kind) { return m_Hits[kind]; }
    const pvwPickHitList& GetHits(int kind) const { return m_Hits[kind]; }
    bool IsEmpty() const;

private:
    void PickKind(int kind, const float* ground);

    std::int32_t m_Mask = 0;
    std::int32_t m_DefaultMask = kAllKinds;
    gpkParkScene* m_pScene = nullptr;
    pwdWorldManager* m_pWorld = nullptr;
    pvwPickHitList m_Hits[pvwPICK_KIND_COUNT];
};

// The world position of a resident: its scene element's when it has one
// with a matrix, else its simulated place on the ground (z from the
// terrain). False for a resident without either.
bool pvwResidentPosition(const trsResident* resident, const kgHeightmap* terrain, float out[3]);

// The middle of a feature's cells on the ground (x, y), in world cells.
void pvwFeatureCentre(const stElement& element, float out[2]);
