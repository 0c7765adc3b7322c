// The dinosaur skin table: the design tables of adornments (meshes hung on
// the 35 dummy bones), skin patterns and health-state overlays, read from
// "graphic_trans.dic", "AdornmentData.ini" and "SkinCarapaceData.ini", and
// Apply, which fills a dinosaur's skin record from its phenotype.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"
#include "graph/kgTextureCtrl.h"
#include "math/kmMatrix.h"

class gscMeshBank;
class kgMesh;
class saDinosaur;
struct pwdSkinSetup;
struct saPhenotype;

constexpr std::int32_t gacATTACH_POINT_COUNT = 35;

class gacDinosaurSkin {
public:
    gacDinosaurSkin() = default;
    ~gacDinosaurSkin() { Release(); }
    gacDinosaurSkin(const gacDinosaurSkin&) = delete;
    gacDinosaurSkin& operator=(const gacDinosaurSkin&) = delete;

    // Gives the texture handles back.
    void Release();

    kgMesh* m_Meshes[gacATTACH_POINT_COUNT] = {};
    kmMatrix m_Matrices[gacATTACH_POINT_COUNT];
    bool m_bNoPattern = true;
    kgTextureID m_Pattern;
    bool m_bNoState[3] = {true, true, true};
    kgTextureID m_StateTextures[3];
};

// The skin record a scene port's skin set-up carries (null when none).
gacDinosaurSkin* gacSkinOf(const pwdSkinSetup& setup);
void gacSetSkin(pwdSkinSetup& setup, gacDinosaurSkin* skin);

struct gacSkinTableFiles {
    const char* m_GenotypeFolder = "DATA\\Design\\Genotype\\";
    const char* m_TranslationFile = "graphic_trans.dic";
    const char* m_AdornmentFile = "AdornmentData.ini";
    const char* m_SkinFile = "SkinCarapaceData.ini";
    const char* m_ElementFolder = "DATA\\Graphics\\Actors\\elements_sup\\";
    const char* m_ElementTextureFolder = "DATA\\Graphics\\Textures\\Actors\\elements_sup\\";
};

class gacDinosaurSkinTable {
public:
    // Bound of the counts the files may give.
    static constexpr std::int32_t kMaxEntries = 4096;

    // Reads the three files; a missing or short file is reported and its
    // lists stay empty or short (reference sizes default to 100).
    gacDinosaurSkinTable(const gacSkinTableFiles& files, gscMeshBank* bank);
    ~gacDinosaurSkinTable() = default;
    gacDinosaurSkinTable(const gacDinosaurSkinTable&) = delete;
    gacDinosaurSkinTable& operator=(const gacDinosaurSkinTable&) = delete;

    void Apply(const saDinosaur& dinosaur, gacDinosaurSkin& skin) const;
    void ApplyPhenotype(const saPhenotype& phenotype, gacDinosaurSkin& skin) const;

    // The scale of a limb's adornments: size x 100 / reference / proportion
    // (1 when the reference or the proportion is 0, reported).
    static float Scale(std::int32_t size, std::int32_t reference, float proportion);

    const krString& GetPatternFolder() const { return m_PatternFolder; }
    const krString& GetStateFolder() const { return m_StateFolder; }
    const krStringList& GetPatternNames() const { return m_PatternNames; }
    std::size_t GetStateSetCount() const { return m_StateSets.size(); }
    const krStringList& GetStateSet(std::size_t i) const { return m_StateSets[i]; }
    const krStringList& GetExtremities() const { return m_Extremities; }
    std::int32_t GetReferenceSize(int i) const { return m_ReferenceSizes[i]; }
    std::size_t GetPairCount() const { return m_Pairs.size(); }
    const krString& GetPairName(std::size_t i, int which) const { return m_Pairs[i].m_Names[which]; }

private:
    struct Pair {
        krString m_Names[2];
    };
    void ReadReferences(const char* path);
    void ReadAdornments(const char* path, const char* folder);
    void ReadSkins(const char* path);
    void FillPoint(gacDinosaurSkin& skin, int point, std::int32_t index, float scale) const;
    void FillExtremity(gacDinosaurSkin& skin, int point, std::int32_t index, float scale) const;

    krString m_PatternFolder;
    krString m_StateFolder;
    krStringList m_PatternNames;
    std::vector<krStringList, krMemSTLAllocator<krStringList>> m_StateSets;
    krStringList m_Extremities;
    std::int32_t m_ReferenceSizes[5] = {100, 100, 100, 100, 100};
    std::vector<Pair, krMemSTLAllocator<Pair>> m_Pairs;
    gscMeshBank* m_pBank;
};
