/*
 * Turns wall and feature records into the plain designs that the attraction graphics read, and
 * holds the shared focus markers. Each conversion starts from the struct's defaults and overwrites
 * them from the record, clamping or skipping numbers that are out of range. Lengths stored in
 * hundredths become world units here.
 */
#include "DISPLAY/Src/GraphAttraction/gatDesign.h"

#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "APPLI/Src/GameData/pwdWallRecord.h"
#include "core/krErrorRegistry.h"

gscFocusMarker* g_pCageMarker = nullptr;
gscFocusMarker* g_pShowTileMarker = nullptr;
gscFocusMarker* g_pMeshFeatureMarker = nullptr;

gatWallDesign gatWallDesignOf(const pwdWallRecord* record)
{
    gatWallDesign d;
    if (!record) {
        krREPORT(krERR_WARNING, "attraction without a wall design: drawn without walls");
        return d;
    }
    const pwdWallGraph& g = record->m_Graph;
    // A height of zero or less keeps the default of 3, so the face test in picking always has some
    // height to hit.
    if (g.m_Values[0] > 0)
        d.m_WallHeight = float(g.m_Values[0]);
    d.m_WallMesh = g.m_NamesA[0];
    d.m_DoorMesh = g.m_NamesA[1];
    d.m_DamagedMesh = g.m_NamesA[2];
    d.m_GroundTexture = g.m_NamesB[0];
    d.m_OverlayTexture = g.m_NamesB[1];
    d.m_TexturePath = g.m_NamesB[2];
    return d;
}

gatFeatureDesign gatFeatureDesignOf(const pwdFeatureRecord* record)
{
    gatFeatureDesign d;
    if (!record) {
        krREPORT(krERR_WARNING, "feature without a design: drawn without graphics");
        return d;
    }
    const pwdFeatureData& s = record->m_Data;
    const pwdFeatureGraph& g = record->m_Graph;
    // A footprint side is at least 1, so sizes derived from it, such as shadow and marker, never
    // shrink to nothing.
    d.m_Width = s.m_Width > 0 ? s.m_Width : 1;
    d.m_Depth = s.m_Depth > 0 ? s.m_Depth : 1;
    d.m_Height = float(s.m_Value3) * 0.01f;
    // The record's kind is the type name that IsType compares; the design's own m_Kind keeps its
    // default of 0.
    d.m_TypeName = s.m_Kind;
    d.m_PlacementMode = g.m_Values[0];
    d.m_HeightOffset = float(g.m_Values[1]) * 0.01f;
    // Held to 1 to 3 because the mesh arrays have three entries: 0 becomes 1 and 5 becomes 3.
    d.m_LevelCount = g.m_Values[2] < 1 ? 1 : (g.m_Values[2] > 3 ? 3 : g.m_Values[2]);
    for (int i = 0; i < 3; ++i) {
        d.m_Meshes[i] = g.m_NamesA[i];
        d.m_AltMeshes[i] = g.m_NamesA[3 + i];
    }
    d.m_TileTexture = g.m_NamesA[6];
    d.m_TexturePath = g.m_NamesA[7];
    d.m_ExtraMesh = g.m_Name1;
    if (g.m_Value > 0)
        d.m_TextureRepeat = float(g.m_Value) * 0.01f;
    d.m_StateEffect = g.m_NamesB[0];
    d.m_ActiveEffect = g.m_NamesB[1];
    d.m_StartEffect = g.m_NamesB[2];
    d.m_EventEffect = g.m_NamesB[3];
    d.m_RisingEffect = g.m_NamesB[4];
    d.m_ExtraTexturePath = g.m_NamesB[5];
    d.m_IconPrefix = g.m_NamesB[6];
    for (int i = 0; i < 3; ++i)
        d.m_ExtraOffset[i] = float(g.m_Values2[i]) * 0.01f;
    for (int r = 0; r < g.m_NameLists.size(); ++r) {
        gatIconRow row;
        const krStringList& names = g.m_NameLists[r];
        for (int c = 0; c < names.size(); ++c)
            row.push_back(names[c]);
        d.m_IconRows.push_back(row);
    }
    // Reads at most two distances; a missing or non-positive one leaves its default, 100 or 400.
    for (int i = 0; i < 2 && i < g.m_List.size(); ++i)
        if (g.m_List[i] > 0)
            d.m_Distances[i] = float(g.m_List[i]);
    return d;
}
