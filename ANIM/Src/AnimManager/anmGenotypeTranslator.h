// The display's genotype translator: reads the translation file (allele
// model names, body family names, animation names and the four mixing
// tables), makes the animation library load the models and the families'
// animations, and turns a dinosaur's Head, ArmLeg, Body and Tail genes into
// the set-up record an animator is built from: per limb group the two
// allele models to mix and the share of the second one.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"

class anmAnimationLibrary;
class anmFamilyAnimationData;
class anmModelData;
class kgImportMesh;
class kgQuatAnim;
class kgSkeletonResource;
class saGenotype;
struct saPhenotype;

// Limb groups and the count of animation slots.
enum anmLimbGroup { anmGROUP_HEAD = 0, anmGROUP_ARMS, anmGROUP_LEGS, anmGROUP_BODY, anmGROUP_TAIL, anmGROUP_COUNT };
constexpr std::int32_t anmANIMATION_SLOTS = 51;
constexpr std::int32_t anmLEVEL_COUNT = 3;

struct anmLimbBone {
    krString m_Name;
    float m_Weight = 0.0f; // share of allele B, written by every translation
};
using anmLimbBoneList = std::vector<anmLimbBone, krMemSTLAllocator<anmLimbBone>>;

struct anmLimbGroupSetup {
    const kgSkeletonResource* m_pSkeletonA = nullptr;
    const kgSkeletonResource* m_pSkeletonB = nullptr;
    const kgImportMesh* m_pMeshes[anmLEVEL_COUNT][2] = {}; // per level: mesh A, mesh B
    const anmLimbBoneList* m_pBones = nullptr;
};

// What one dinosaur is built from; every pointer refers into the library or
// the translator.
struct anmAnimatorSetup {
    const krString* m_pTextureFolder = nullptr;
    const anmFamilyAnimationData* m_pFamily = nullptr;
    kgQuatAnim* const* m_pAnimations = nullptr; // anmANIMATION_SLOTS entries
    anmLimbGroupSetup m_Groups[anmGROUP_COUNT];
};

// One mixing table: rows by second allele, columns by first allele, percent.
class anmMixingTable {
public:
    explicit anmMixingTable(std::int32_t size = 0) : m_Size(size), m_Values(std::size_t(size) * size, 0) {}
    std::int32_t GetSize() const { return m_Size; }
    std::int32_t& At(std::int32_t row, std::int32_t column) { return m_Values[std::size_t(row) * m_Size + column]; }
    std::int32_t At(std::int32_t row, std::int32_t column) const
    {
        return m_Values[std::size_t(row) * m_Size + column];
    }

private:
    std::int32_t m_Size;
    std::vector<std::int32_t, krMemSTLAllocator<std::int32_t>> m_Values;
};

class anmGenotypeTranslator {
public:
    static constexpr std::int32_t kTableCount = 4; // Head, ArmLeg, Body, Tail
    // Bound of the counts the file may give (a larger one is refused).
    static constexpr std::int32_t kMaxNames = 256;

    // Reads the file and has the library load models and families. A missing
    // or short file is reported; what was read stays (missing names and
    // table cells are absent or 0).
    anmGenotypeTranslator(const char* fileName, anmAnimationLibrary* library);
    ~anmGenotypeTranslator();
    anmGenotypeTranslator(const anmGenotypeTranslator&) = delete;
    anmGenotypeTranslator& operator=(const anmGenotypeTranslator&) = delete;

    // Fills the set-up record for a dinosaur. Alleles outside the model list
    // and a body family outside the family list are reported and replaced
    // by 0 (the reference model, the first family). False when the library
    // holds no model at all.
    bool Translate(const saGenotype& genotype, anmAnimatorSetup& setup, const saPhenotype& phenotype);
    // Appends the bone names of a limb group (weights 0).
    void BuildLimbInfo(anmLimbBoneList& list, std::int32_t group);

    const krStringList& GetModelNames() const { return m_ModelNames; }
    const krStringList& GetFamilyNames() const { return m_FamilyNames; }
    const krStringList& GetAnimationNames() const { return m_AnimationNames; }
    const anmLimbBoneList& GetLimbBones(std::int32_t group) const { return m_LimbBones[group]; }
    const anmMixingTable& GetTable(std::int32_t gene) const { return m_Tables[gene]; }

private:
    bool Read(const char* fileName);
    // The model of an allele (in range); the reference model, reported, when
    // its files could not be read.
    const anmModelData* Model(std::int32_t allele) const;

    krStringList m_ModelNames;
    krStringList m_FamilyNames;
    krStringList m_AnimationNames;
    anmLimbBoneList m_LimbBones[anmGROUP_COUNT];
    anmAnimationLibrary* m_pLibrary;
    anmMixingTable m_Tables[kTableCount];
};

// Reads an integer from the start of a line (leading blanks skipped) and
// from a position on; false (value unchanged) when none is there.
bool anmReadInt(const krString& line, int& position, std::int32_t& value);

// The display's attach points, each with an adornment index.
constexpr std::int32_t anmADORNMENT_POINT_COUNT = 35;

// The adornment index of every attach point (0 none, else 1-based): the
// display reads the phenotype's 35 fields from its first decoration slot on,
// the 23 decoration slots (head, cheeks, back, shoulders, thighs, tail) and
// then the 12 diet values, which give fingers and toes the extremity of the
// dinosaur's diet: 14 (claws) on a carnivore, 2 (hooves) on a herbivore.
// Each array is copied by a loop over its own bounds, which keeps the
// optimiser from seeing a read past the decoration slots.
void anmReadAdornments(const saPhenotype& phenotype, std::int32_t (&indices)[anmADORNMENT_POINT_COUNT]);
