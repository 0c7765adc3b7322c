// What the attraction graphics read of the design data: the wall type of a
// show or fence and the graphics description of a feature, taken from the
// design records' graphics parts, and the three focus markers that the
// feature elements draw while selected.
//
// Wall record graphics part:
//   value 1   wall height in world units (the hit test of the wall faces)
//   names A   1 the wall mesh, 2 the door mesh (may be empty), 3 the mesh of
//             a damaged section (may be empty: the wall mesh then)
//   names B   1 the ground texture, 2 the ground overlay texture, 3 the
//             texture folder of the wall meshes
// Feature record (simulation part value 3: the height in hundredths of a
// unit), graphics part:
//   values    1 placement mode, 2 height above the terrain in hundredths,
//             3 number of detail levels (1 to 3)
//   names A   1-3 the level meshes, 4-6 their alternatives, 7 the tile
//             texture, 8 the texture folder of the meshes
//   name 9    the extra mesh; value 4 the texture repeat per unit of band
//             length in hundredths (cages)
//   names B   1 state, 2 active, 3 start, 4 event and 5 rising effect, 6 the
//             extra mesh's texture folder, 7 the icon texture prefix
//   values 5-7 the extra mesh offset in hundredths; name lists: the icon
//             rows; values: the two detail distances
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"

class gscFocusMarker;
class pwdFeatureRecord;
class pwdWallRecord;

struct gatWallDesign {
    float m_WallHeight = 3.0f;
    krString m_GroundTexture;
    krString m_OverlayTexture;
    krString m_WallMesh;
    krString m_DoorMesh;
    krString m_DamagedMesh;
    krString m_TexturePath;
};

using gatIconRow = std::vector<krString, krMemSTLAllocator<krString>>;
using gatIconRows = std::vector<gatIconRow, krMemSTLAllocator<gatIconRow>>;

struct gatFeatureDesign {
    std::int32_t m_Width = 1; // footprint, world units
    std::int32_t m_Depth = 1;
    float m_Height = 0.0f;
    std::int32_t m_Kind = 0; // 0: drawn as meshes
    krString m_TypeName;
    std::int32_t m_PlacementMode = 0;
    float m_HeightOffset = 0.0f;
    std::int32_t m_LevelCount = 1;
    krString m_Meshes[3];
    krString m_AltMeshes[3];
    krString m_TileTexture;
    krString m_TexturePath;
    float m_TextureRepeat = 1.0f;
    krString m_StateEffect;
    krString m_ActiveEffect;
    krString m_StartEffect;
    krString m_EventEffect;
    krString m_RisingEffect;
    krString m_ExtraMesh;
    krString m_ExtraTexturePath;
    float m_ExtraOffset[3] = {0.0f, 0.0f, 0.0f};
    gatIconRows m_IconRows;
    krString m_IconPrefix;
    float m_Distances[2] = {100.0f, 400.0f};

    bool IsType(const char* name) const { return m_TypeName.IsEqualNoCase(name); }
};

// The designs of the records (a null record gives the defaults, reported).
gatWallDesign gatWallDesignOf(const pwdWallRecord* record);
gatFeatureDesign gatFeatureDesignOf(const pwdFeatureRecord* record);

// The focus markers of cages, show tiles and mesh features (lunch boxes
// included) while a park runs; null otherwise.
extern gscFocusMarker* g_pCageMarker;
extern gscFocusMarker* g_pShowTileMarker;
extern gscFocusMarker* g_pMeshFeatureMarker;
