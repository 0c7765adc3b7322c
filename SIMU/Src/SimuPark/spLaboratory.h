// The genetics laboratory: what each of its five functions can do at each
// upgrade level, the mutation beams and the prices (read from the
// laboratory file), the park's current upgrade levels, the dinosaurs chosen
// for breeding, mutation and cloning, the result genotypes, the genetics
// workbench and the egg fridge. The laboratory screens drive it and book
// its prices themselves.
#pragma once
#include <cstdint>
#include <vector>

#include "SIMU/Src/SimuActor/saGenotype.h"
#include "core/krMemSTL.h"

class krStream;
class saDinosaur;
class saLabWorkbench;
class spFridge;
struct spSimuPaths;

// The five upgrade levels, in saved order.
enum spLabFunction {
    spLAB_REPRODUCTION = 0,
    spLAB_GENE_MODIFICATION,
    spLAB_CLONING,
    spLAB_MUTATION,
    spLAB_FRIDGE,
    spLAB_FUNCTION_COUNT
};

// Number of gene groups a beam can alter (beams 1 to 3).
constexpr std::int32_t spLAB_GENE_GROUP_COUNT = 3;

class spLaboratory {
public:
    // Most upgrade levels and beams the laboratory file may ask for.
    static constexpr std::int32_t kMaxLevels = 64;
    static constexpr std::int32_t kMaxBeams = 64;

    // Reads the laboratory file of the paths record; keys it lacks (or a
    // file that can't be read) take their defaults. The levels start at 0
    // until Configure; the fridge has the top level's slot count.
    explicit spLaboratory(const spSimuPaths& paths);
    ~spLaboratory();
    spLaboratory(const spLaboratory&) = delete;
    spLaboratory& operator=(const spLaboratory&) = delete;

    // Sets the five levels and resizes the fridge to the slot count of the
    // fridge level. A level outside 0 .. MaxUpgradeLevel - 1 is reported and
    // brought to the nearest valid one.
    void Configure(std::int32_t reproduction, std::int32_t geneModification, std::int32_t cloning,
                   std::int32_t mutation, std::int32_t fridge);
    void SetParents(saDinosaur* first, saDinosaur* second);
    void SetMutationPatient(saDinosaur* patient) { m_pMutationPatient = patient; }
    void SetCloneSource(saDinosaur* source) { m_pCloneSource = source; }
    // The dinosaur is leaving the park: every selection naming it (parent,
    // mutation patient, clone source) is cleared.
    void ForgetDinosaur(const saDinosaur* dinosaur);
    // The workbench's choice back to the drawn one; every selection cleared.
    void ResetWorkbench();
    // Crosses the two parents on the workbench and draws the result
    // genotype (one rand per gene). Without both parents: reported, nothing.
    void CombineParents();
    // The workbench's current choice into the result genotype.
    void CommitAlleleEdits();
    // Price of the changed alleles plus the breeding price.
    std::int32_t GetModificationCost() const;
    bool IsReproductionAvailable() const;
    // The beam's price; 0 (reported) for a beam the laboratory lacks.
    std::int32_t GetMutationCost(std::int32_t beam) const;
    // Radiates the patient with the beam: false, with nothing changed, when
    // the patient's radiation tolerance is not above the beam's damage (or
    // no patient or no such beam). Otherwise the tolerance drops by the
    // damage and the mutation genotype is the patient's with the beam's genes
    // redrawn by allele rarity; the patient's own genotype is untouched.
    bool Mutate(std::int32_t beam);
    // rand() % 100 at or above the cloning level's failure percentage.
    bool CloneSucceeds() const;

    // Nothing for a world file; otherwise the five levels, then the fridge.
    bool Save(krStream& stream, bool worldFile) const;
    // Nothing for a world file or a version below 12. Versions 12-15 carry
    // four levels (the reproduction level keeps its value), later ones five;
    // then the fridge. A saved level out of range is reported and the
    // current one kept; a form that ends early changes nothing (false).
    bool Load(krStream& stream, std::int32_t version, bool worldFile);

    std::int32_t GetLevel(std::int32_t function) const;
    std::int32_t GetMaxUpgradeLevel() const { return m_MaxUpgradeLevel; }
    std::int32_t GetMaxBeamStrength() const { return m_MaxBeamStrength; }
    saLabWorkbench& GetWorkbench() { return *m_pWorkbench; }
    spFridge& GetFridge() { return *m_pFridge; }
    const spFridge& GetFridge() const { return *m_pFridge; }
    saGenotype& GetResultGenotype() { return m_ResultGenotype; }
    saGenotype& GetMutationGenotype() { return m_MutationGenotype; }
    saDinosaur* GetFirstParent() const { return m_pFirstParent; }
    saDinosaur* GetSecondParent() const { return m_pSecondParent; }
    saDinosaur* GetMutationPatient() const { return m_pMutationPatient; }
    saDinosaur* GetCloneSource() const { return m_pCloneSource; }
    // The genes beam group g alters (g in 0 .. 2); count receives its size.
    static const std::int32_t* GetGeneGroup(std::int32_t group, std::int32_t& count);

    using ByteList = std::vector<std::uint8_t, krMemSTLAllocator<std::uint8_t>>;
    using IntList = std::vector<std::int32_t, krMemSTLAllocator<std::int32_t>>;

    // Read by the laboratory screens. Per level (MaxUpgradeLevel entries):
    std::int32_t m_Levels[spLAB_FUNCTION_COUNT] = {};
    ByteList m_ReproductionAvailable;
    IntList m_MaxGeneModifications;
    IntList m_CloningFailurePercentage;
    IntList m_MutationBeamMaxStrength;
    IntList m_FridgeSlots;
    std::int32_t m_BreedPrice = 0;
    std::int32_t m_CloningPrice = 0;
    // Per beam (MaxBeamStrength entries):
    IntList m_MutationPrices;
    IntList m_NumAlteredGenes;
    IntList m_RadiationDamage;
    // Rare, uncommon and common allele prices.
    std::int32_t m_AllelePrices[3] = {};

private:
    bool IsBeam(std::int32_t beam) const { return beam >= 0 && beam < m_MaxBeamStrength; }
    std::int32_t CheckedLevel(std::int32_t level, const char* what) const;
    // Redraws both alleles of the gene by the rarity weights of its alleles.
    void RedrawGene(std::int32_t gene);

    std::int32_t m_MaxUpgradeLevel = 0;
    std::int32_t m_MaxBeamStrength = 0;
    saLabWorkbench* m_pWorkbench = nullptr;
    saDinosaur* m_pFirstParent = nullptr;
    saDinosaur* m_pSecondParent = nullptr;
    saGenotype m_ResultGenotype;
    saDinosaur* m_pMutationPatient = nullptr;
    saGenotype m_MutationGenotype;
    spFridge* m_pFridge = nullptr;
    saDinosaur* m_pCloneSource = nullptr;
};
