// The genetics engine of the park simulation: loads the translation
// dictionary, the translator constants, the action tables and the body
// proportions, fills the shared gene descriptors, and turns genotypes into
// phenotypes and visitor-need scores.
//
// Every allele pair (A, B) selects the cell in row B, column A of a square
// table. Everything read from the files is checked before it indexes a table
// or divides: bad data is reported and replaced by a neutral default.
#pragma once
#include <cstdint>
#include <vector>

#include "SIMU/Src/SimuActor/saActionTable.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saPhenotype.h"
#include "SIMU/Src/SimuActor/saProportion.h"
#include "core/krMemSTL.h"

class saGenotypePhenotypeTable;
class saDummiesTable;
class saVisitorAppeal;
class krINI;

// Fields of a bounds record (the others are not applied).
enum saBoundField {
    saBOUND_WEIGHT = 0,
    saBOUND_SPEED = 2, // a real: walking and running speed
    saBOUND_JUMP = 3,
    saBOUND_PERCEPTION = 4,
    saBOUND_INTELLIGENCE = 5,
    saBOUND_BEAUTY = 6,
    saBOUND_AGILITY = 7,
    saBOUND_JAW_ATTACK = 8,
    saBOUND_HEAD_CHARGE_ATTACK = 9,
    saBOUND_ARM_ATTACK = 10,
    saBOUND_LEG_ATTACK = 11,
    saBOUND_TAIL_ATTACK = 12,
    saBOUND_EFFECTIVE_AGILITY = 13,
    saBOUND_ARMOR = 14,
    saBOUND_AGGRESSIVITY = 17,
    saBOUND_STAMINA = 18,
    saBOUND_COURAGE = 19,
    saBOUND_VISIBILITY = 21,
    saBOUND_CONVENTIONALITY = 22,
    saBOUND_FIELD_COUNT = 23
};

// Lower or upper bounds of the phenotype values. Field 2 is a real and kept
// in m_Speed; its integer slot stays 0.
struct saPhenotypeBounds {
    std::int32_t m_Values[saBOUND_FIELD_COUNT] = {};
    float m_Speed = 0.0f;
};

// Groups of part tables, each with one table per body part.
enum saPartGroup {
    saGROUP_LENGTH = 0,
    saGROUP_WIDTH,
    saGROUP_HEIGHT,
    saGROUP_WEIGHT,
    saGROUP_PERCEPTION,
    saGROUP_INTELLIGENCE,
    saGROUP_BEAUTY,
    saGROUP_ARMOR,
    saGROUP_MOTRICITY,
    saGROUP_ATTACK,
    saGROUP_AGILITY,
    saGROUP_COUNT
};
// The attack group's tables.
enum saAttackTable { saATTACK_JAW = 0, saATTACK_ARM, saATTACK_LEG, saATTACK_HEAD_CHARGE, saATTACK_TAIL };

// Entries of every modifier list: the phenotype value each one acts on.
constexpr int saMODIFIER_COUNT = 18;

// The constants of "TranslatorConstants.ini", section [SIMU_CONSTANTS].
struct saTranslatorConstants {
    std::int32_t m_MaxQuadrupedRange = 150;
    std::int32_t m_MinHeightForHeavyBiped = 400;
    std::int32_t m_MinWeightForHeavyBiped = 1500;
    std::int32_t m_SizeCategoryMaxLength[4] = {0, 0, 0, 0};
    std::int32_t m_SizeCategoryRadius[4] = {0, 1, 2, 3};
    float m_FoodConsumptionRate = 1.0f;
    float m_ViolenceEvolutionRate = 1.0f;
    float m_WalkingSpeedCoef = 0.0f;
    float m_RunningSpeedCoef = 0.0f;
    float m_MinMotricityToRun = 0.0f;
    std::int32_t m_JumpPercentage = 50;
    std::int32_t m_PerceptionHeightPercentage = 10;
    std::int32_t m_VisibilityDivider = 10;
    std::int32_t m_DangerVisibilityDivider = 40;
    std::int32_t m_IntelligenceMultiplier = 1;
    std::int32_t m_HitPointsDivider = 10;
    std::int16_t m_RegenerationDivider = 100; // the low 16 bits of the value
    std::int32_t m_PhysicalBonusOnStamina = 100;
    std::int32_t m_ConventionalLimbDisparityFactor = 0;
    std::int32_t m_ConventionalLimbHomogeneityFactor = 0;
    float m_ConventionalNeedFactor = 0.0f;
    float m_DangerJawFactor = 0.0f;
    float m_DangerCombinedAttackFactor = 0.0f;
    float m_DangerAggressivityFactor = 0.0f;
    float m_CuteNeedBeautyFactor = 0.0f;
    float m_TamingNeedIntelligenceFactor = 0.0f;
    float m_TamingNeedAgressivityFactor = 0.0f;
    float m_SpectacularNeedSizeFactor = 0.0f;
    float m_MaxDinosaurSize = 0.0f;
    std::int32_t m_AllelePrice[3] = {0, 0, 0}; // rare, uncommon, common
    float m_MotricityPower = 0.0f;
    float m_IntelligencePower = 0.0f;
    std::int32_t m_MaxPerception = 0;
};

class saSimuGenotypeTranslator {
public:
    using IntList = std::vector<std::int32_t, krMemSTLAllocator<std::int32_t>>;
    using ListOfLists = std::vector<IntList, krMemSTLAllocator<IntList>>;

    // Loads the dictionary, the action tables, the constants and the
    // proportions, then names the gene descriptors.
    saSimuGenotypeTranslator(const char* dictionary, const char* actions, const char* constants,
                             const char* proportions);
    ~saSimuGenotypeTranslator();
    saSimuGenotypeTranslator(const saSimuGenotypeTranslator&) = delete;
    saSimuGenotypeTranslator& operator=(const saSimuGenotypeTranslator&) = delete;

    // Fills the phenotype from the genotype. Uses the translator's working
    // accumulators: calls must not overlap.
    void ComputePhenotype(const saGenotype& genotype, saPhenotype& phenotype);
    // Resets the appeal record to 0, then sets its five need scores from
    // the phenotype. The genotype is not used.
    void ComputeAppeal(const saGenotype& genotype, const saPhenotype& phenotype, saVisitorAppeal& appeal) const;

    // The general-parameter block of the design data (4 x 4 reals): its
    // first four values serve the size categories in the size action factor.
    // Without one the factor is 0.
    void SetGeneralParameterBlock(const float* block) { m_pGeneralBlock = block; }

    const saPhenotypeBounds& GetLowerBounds() const { return m_LowerBounds; }
    const saPhenotypeBounds& GetUpperBounds() const { return m_UpperBounds; }
    const saTranslatorConstants& GetConstants() const { return m_Constants; }
    const saActionTableList& GetActionTables() const { return m_ActionTables; }
    const saProportionList& GetProportions() const { return m_Proportions; }
    const saGenotypePhenotypeTable* GetGeneTable(int gene) const { return m_pGeneTables[gene]; }
    const saGenotypePhenotypeTable* GetDominanceTable(int k) const { return m_pDominance[k]; }
    const saGenotypePhenotypeTable* GetPartTable(int group, int part) const { return m_pPartTables[group][part]; }
    const saDummiesTable* GetLayoutTable(int k) const { return m_pLayout[k]; }
    const saDummiesTable* GetKindTable(int k) const { return m_pKind[k]; }
    const ListOfLists& GetDecorationAdditive() const { return m_DecorationAdd; }
    const ListOfLists& GetDecorationPercentage() const { return m_DecorationPercent; }
    const ListOfLists& GetSkinMap() const { return m_SkinMap; }
    const ListOfLists& GetTraitMap() const { return m_TraitMap; }
    const IntList& GetFamilyList() const { return m_Families; }
    // The size factor of each species (ArmLeg allele), from the constants'
    // [SPECIES_SIZE_FACTORS] section.
    const std::vector<float, krMemSTLAllocator<float>>& GetSpeciesSizeFactors() const { return m_SpeciesSizeFactors; }
    std::int32_t GetReferenceWidth(int part) const { return m_ReferenceWidth[part]; }
    std::uint32_t GetReferenceLength() const { return m_ReferenceLength; }
    // Whether the whole dictionary was read.
    bool IsDictionaryComplete() const { return m_bDictionaryComplete; }

private:
    // ComputePhenotype's working values and steps.
    struct PhenotypeWork;
    std::int32_t PartCell(const PhenotypeWork& work, int group, int part, const char* what) const;
    void ComputeBody(PhenotypeWork& work, saPhenotype& phenotype);
    void ComputePartDimensions(PhenotypeWork& work, saPhenotype& phenotype);
    void ComputeAbilities(PhenotypeWork& work, saPhenotype& phenotype);
    void ComputeRarity(const saGenotype& genotype, saPhenotype& phenotype);
    void ComputeConventionality(const saGene* const* partGene, saPhenotype& phenotype);
    void ComputeDecorations(const PhenotypeWork& work, saPhenotype& phenotype) const;
    void ApplyModifiers(const PhenotypeWork& work, saPhenotype& phenotype);
    void ApplyBounds(saPhenotype& phenotype) const;
    void ComputeDerived(const PhenotypeWork& work, saPhenotype& phenotype);
    class DictionaryReader;

    void LoadDictionary(const char* path);
    void LoadConstants(const char* path);
    void LoadSpeciesSizeFactors(krINI& ini, const char* path);
    // The 28 sections in order; false when the reading stopped early.
    bool ReadSections(DictionaryReader& reader);
    bool ReadGeneTables(DictionaryReader& reader);
    bool ReadSquareTable(DictionaryReader& reader, saGenotypePhenotypeTable*& table, const char* what);
    bool ReadDecorationTables(DictionaryReader& reader, saDummiesTable** tables, std::uint32_t columns,
                              const char* what);
    bool ReadListOfLists(DictionaryReader& reader, ListOfLists& lists, const char* what);
    bool ReadBounds(DictionaryReader& reader, saPhenotypeBounds& bounds, const char* what);
    void PadModifierLists(ListOfLists& lists, std::int32_t neutral, const char* what);
    void NameDescriptors();

    // Lookups that check their indices; a miss is reported and gives 0.
    std::int32_t Cell(const saGenotypePhenotypeTable* table, const saGene& gene, const char* what) const;
    std::int32_t MapValue(const ListOfLists& map, std::int32_t type, std::int32_t subtype, const char* what) const;
    // Replaces by 0 (reported) each allele outside its gene's table.
    void CheckAlleles(saGenotype& genotype) const;
    void ApplyEntry(const ListOfLists& additive, const ListOfLists& percentage, std::int32_t number, float weightRatio,
                    const char* what);

    saGenotypePhenotypeTable* m_pGeneTables[saGENE_COUNT] = {};
    saGenotypePhenotypeTable* m_pDominance[4] = {};
    saGenotypePhenotypeTable* m_pPartTables[saGROUP_COUNT][saPART_COUNT] = {};
    saDummiesTable* m_pLayout[3] = {};
    saDummiesTable* m_pKind[3] = {};
    ListOfLists m_DecorationAdd;
    ListOfLists m_DecorationPercent;
    std::int32_t m_ReferenceWidth[saPART_COUNT] = {};
    ListOfLists m_SkinMap;
    std::uint32_t m_ReferenceLength = 0;
    ListOfLists m_SkinAdd;
    ListOfLists m_SkinPercent;
    ListOfLists m_TraitMap;
    ListOfLists m_TraitAdd;
    ListOfLists m_TraitPercent;
    saPhenotypeBounds m_LowerBounds;
    saPhenotypeBounds m_UpperBounds;
    IntList m_Families;
    std::vector<float, krMemSTLAllocator<float>> m_SpeciesSizeFactors;
    saTranslatorConstants m_Constants;
    saActionTableList m_ActionTables;
    saProportionList m_Proportions;
    bool m_bDictionaryComplete = false;
    const float* m_pGeneralBlock = nullptr;

    // Working accumulators of a phenotype computation.
    float m_AddSums[saMODIFIER_COUNT] = {};
    std::int32_t m_Percentages[saMODIFIER_COUNT] = {};
};
