/*
 * Turns the settings of the laboratory file into tables per level and per beam and carries out the
 * genetic steps on them. Configure or Load sets a current level for each of the five functions,
 * and that level is then the index into the tables. Breeding runs from SetParents through
 * CombineParents, which crosses and draws on the workbench, to CommitAlleleEdits; mutation runs
 * from a chosen patient through Mutate into a genotype of its own. Neither path stores an egg or
 * books a price here. The chosen dinosaurs are plain pointers, so ForgetDinosaur has to run before
 * one of them is destroyed.
 */
#include "SIMU/Src/SimuPark/spLaboratory.h"

#include <cstdio>

#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saLabWorkbench.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spFridge.h"
#include "SIMU/Src/SimuPark/spSimuPaths.h"
#include "core/krErrorRegistry.h"
#include "core/krINI.h"
#include "core/krMem.h"
#include "core/krStream.h"

namespace {

// Used both when the key is missing and when its value is refused, so it must itself lie within 1
// .. kMaxLevels.
constexpr std::int32_t kDefaultMaxUpgradeLevel = 4;
constexpr std::int32_t kDefaultMaxBeamStrength = 3;

// Beam 1 alters the decoration genes, beam 2 the skin, beam 3 the carapace.
const std::int32_t s_DecorationGenes[] = {saGENE_HDDI, saGENE_HDTY, saGENE_BDDI, saGENE_BDTY, saGENE_TDDI, saGENE_TDTY};
const std::int32_t s_SkinGenes[] = {saGENE_SKNTYP, saGENE_SKNSUB};
const std::int32_t s_CarapaceGenes[] = {saGENE_CARTYP, saGENE_CARSUB};

// The genes of one beam: a static list and its length. The length is typed by hand in
// s_GeneGroups, so a gene added to a list needs its count raised there too, and Mutate sizes its
// chosen array for 6, the longest list.
struct GeneGroup {
    const std::int32_t* m_pGenes;
    std::int32_t m_Count;
};
const GeneGroup s_GeneGroups[spLAB_GENE_GROUP_COUNT] = {
    {s_DecorationGenes, 6},
    {s_SkinGenes, 2},
    {s_CarapaceGenes, 2},
};

// In the order of spLabFunction, whose values index it in the reports of Configure and Load.
const char* const s_FunctionNames[spLAB_FUNCTION_COUNT] = {"reproduction", "gene modification", "cloning", "mutation",
                                                           "fridge"};

// "<prefix><n>" with n in "%u" form.
void NumberedName(char (&out)[64], const char* prefix, std::int32_t n)
{
    // out is a reference to an array, so sizeof gives its 64 bytes and not the size of a pointer.
    // "BEAM_INFO_" with 3 gives "BEAM_INFO_3".
    std::snprintf(out, sizeof out, "%s%u", prefix, static_cast<unsigned>(n));
}

} // namespace

const std::int32_t* spLaboratory::GetGeneGroup(std::int32_t group, std::int32_t& count)
{
    if (group < 0 || group >= spLAB_GENE_GROUP_COUNT) {
        // A count of 0 goes with the null pointer, so a loop over the group makes no turn.
        count = 0;
        return nullptr;
    }
    count = s_GeneGroups[group].m_Count;
    return s_GeneGroups[group].m_pGenes;
}

spLaboratory::spLaboratory(const spSimuPaths& paths)
{
    krINI ini;
    const char* file = paths.m_LaboratoryFile.GetText();
    if (!ini.Load(file))
        krREPORT(krERR_WARNING, "spLaboratory: laboratory file \"%s\" can't be read; its defaults are used", file);

    m_MaxUpgradeLevel = ini.GetInt("GENERAL", "MaxUpgradeLevel", kDefaultMaxUpgradeLevel);
    // At least one level is needed: m_Levels starts at 0 and indexes the tables, and the fridge is
    // built from entry levels - 1.
    if (m_MaxUpgradeLevel < 1 || m_MaxUpgradeLevel > kMaxLevels) {
        krREPORT(krERR_WARNING, "spLaboratory: MaxUpgradeLevel %d refused, %d used", m_MaxUpgradeLevel,
                 kDefaultMaxUpgradeLevel);
        m_MaxUpgradeLevel = kDefaultMaxUpgradeLevel;
    }
    const auto levels = static_cast<std::size_t>(m_MaxUpgradeLevel);
    m_ReproductionAvailable.resize(levels);
    m_MaxGeneModifications.resize(levels);
    m_CloningFailurePercentage.resize(levels);
    m_MutationBeamMaxStrength.resize(levels);
    m_FridgeSlots.resize(levels);
    char section[64];
    for (std::int32_t n = 1; n <= m_MaxUpgradeLevel; ++n) {
        // Sections count from 1, levels from 0: UPGRADE_LEVEL_1 fills entry 0, the one level 0
        // reads.
        const auto i = static_cast<std::size_t>(n - 1);
        NumberedName(section, "UPGRADE_LEVEL_", n);
        // Any nonzero number means available, so the default 4 is stored as 1.
        m_ReproductionAvailable[i] = ini.GetInt(section, "ReproductionAvailable", 4) != 0 ? 1 : 0;
        m_MaxGeneModifications[i] = ini.GetInt(section, "MaxGeneModifications", 4);
        m_CloningFailurePercentage[i] = ini.GetInt(section, "CloningFailurePercentage", 50);
        m_MutationBeamMaxStrength[i] = ini.GetInt(section, "MutationBeamMaxStrength", 3);
        m_FridgeSlots[i] = ini.GetInt(section, "FridgeSlots", 8);
    }

    m_MaxBeamStrength = ini.GetInt("GENERAL", "MaxBeamStrength", kDefaultMaxBeamStrength);
    // Unlike the number of levels, 0 is accepted here: the beam tables are then empty and IsBeam
    // refuses every beam.
    if (m_MaxBeamStrength < 0 || m_MaxBeamStrength > kMaxBeams) {
        krREPORT(krERR_WARNING, "spLaboratory: MaxBeamStrength %d refused, %d used", m_MaxBeamStrength,
                 kDefaultMaxBeamStrength);
        m_MaxBeamStrength = kDefaultMaxBeamStrength;
    }
    const auto beams = static_cast<std::size_t>(m_MaxBeamStrength);
    m_NumAlteredGenes.resize(beams);
    m_RadiationDamage.resize(beams);
    for (std::int32_t n = 1; n <= m_MaxBeamStrength; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        NumberedName(section, "BEAM_INFO_", n);
        m_NumAlteredGenes[i] = ini.GetInt(section, "NumAlteredGenes", 0);
        std::int32_t damage = ini.GetInt(section, "RadiationDamage", 0);
        // The damage comes off an unsigned tolerance: a negative one would
        // heal the patient or wrap the comparison.
        if (damage < 0) {
            krREPORT(krERR_WARNING, "spLaboratory: RadiationDamage %d of beam %d refused, 0 used", damage, n);
            damage = 0;
        }
        m_RadiationDamage[i] = damage;
    }

    m_BreedPrice = ini.GetInt("COST", "Breed", 0);
    m_CloningPrice = ini.GetInt("COST", "Cloning", 0);
    m_MutationPrices.resize(beams);
    char key[64];
    for (std::int32_t n = 1; n <= m_MaxBeamStrength; ++n) {
        // The same shift as for the sections: the key Mutation1 holds the price of beam 0.
        NumberedName(key, "Mutation", n);
        m_MutationPrices[static_cast<std::size_t>(n - 1)] = ini.GetInt("COST", key, 0);
    }
    m_AllelePrices[saRARITY_RARE] = ini.GetInt("COST", "RareAlleleModification", 0);
    m_AllelePrices[saRARITY_UNCOMMON] = ini.GetInt("COST", "UncommonAlleleModification", 0);
    m_AllelePrices[saRARITY_COMMON] = ini.GetInt("COST", "CommonAlleleModification", 0);

    m_pWorkbench = krNEW(krMEM_SLOT_DEFAULT, saLabWorkbench);
    m_pFridge = krNEW(krMEM_SLOT_DEFAULT, spFridge, m_FridgeSlots[levels - 1]);
}

spLaboratory::~spLaboratory()
{
    if (m_pFridge)
        krDELETE(m_pFridge);
    if (m_pWorkbench)
        krDELETE(m_pWorkbench);
}

std::int32_t spLaboratory::CheckedLevel(std::int32_t level, const char* what) const
{
    if (level >= 0 && level < m_MaxUpgradeLevel)
        return level;
    // With four levels, -2 becomes 0 and 9 becomes 3.
    const std::int32_t used = level < 0 ? 0 : m_MaxUpgradeLevel - 1;
    krREPORT(krERR_WARNING, "spLaboratory: %s level %d outside 0..%d, %d used", what, level, m_MaxUpgradeLevel - 1,
             used);
    return used;
}

void spLaboratory::Configure(std::int32_t reproduction, std::int32_t geneModification, std::int32_t cloning,
                             std::int32_t mutation, std::int32_t fridge)
{
    const std::int32_t given[spLAB_FUNCTION_COUNT] = {reproduction, geneModification, cloning, mutation, fridge};
    for (std::int32_t f = 0; f < spLAB_FUNCTION_COUNT; ++f)
        m_Levels[f] = CheckedLevel(given[f], s_FunctionNames[f]);
    // Must follow the loop, since it reads the fridge level just set. A level with fewer slots
    // destroys the eggs in the slots cut off. The slot count comes from the file unchecked; Resize
    // keeps it in range.
    m_pFridge->Resize(m_FridgeSlots[static_cast<std::size_t>(m_Levels[spLAB_FRIDGE])]);
}

std::int32_t spLaboratory::GetLevel(std::int32_t function) const
{
    // An unknown function answers level 0 without a report.
    return function >= 0 && function < spLAB_FUNCTION_COUNT ? m_Levels[function] : 0;
}

void spLaboratory::SetParents(saDinosaur* first, saDinosaur* second)
{
    m_pFirstParent = first;
    m_pSecondParent = second;
}

void spLaboratory::ResetWorkbench()
{
    // The result and mutation genotypes are left alone, so their last contents can still be read
    // after a reset.
    m_pWorkbench->ResetChoice();
    m_pFirstParent = nullptr;
    m_pSecondParent = nullptr;
    m_pMutationPatient = nullptr;
    m_pCloneSource = nullptr;
}

void spLaboratory::CombineParents()
{
    if (!m_pFirstParent || !m_pSecondParent) {
        krREPORT(krERR_WARNING, "spLaboratory: breeding needs two parents");
        return;
    }
    // Combine comes first because Draw works on the pair just crossed. The former result genotype
    // is overwritten, along with any edits committed to it.
    m_pWorkbench->Combine(m_pFirstParent->m_Genotype, m_pSecondParent->m_Genotype);
    m_pWorkbench->Draw(m_ResultGenotype);
}

void spLaboratory::CommitAlleleEdits() { m_pWorkbench->WriteChoice(m_ResultGenotype); }

std::int32_t spLaboratory::GetModificationCost() const
{
    // The workbench checks every allele's rarity before it picks a price.
    return m_pWorkbench->GetChangeCost(m_AllelePrices) + m_BreedPrice;
}

bool spLaboratory::IsReproductionAvailable() const
{
    return m_ReproductionAvailable[static_cast<std::size_t>(m_Levels[spLAB_REPRODUCTION])] != 0;
}

std::int32_t spLaboratory::GetMutationCost(std::int32_t beam) const
{
    // Beams count from 0 here. The file may price more than three beams, but Mutate takes no beam
    // beyond the three gene groups.
    if (!IsBeam(beam)) {
        krREPORT(krERR_WARNING, "spLaboratory: no beam %d (%d beams)", beam, m_MaxBeamStrength);
        return 0;
    }
    return m_MutationPrices[static_cast<std::size_t>(beam)];
}

// Draws one allele in two passes: the first sums the weights, the second walks the running sum
// until it passes the random number. Rarities rare, common, uncommon weigh 1, 3 and 2, total 6: a
// q of 0 takes allele 0, 1 to 3 allele 1, and 4 or 5 allele 2.
void spLaboratory::RedrawGene(std::int32_t gene)
{
    const saGeneDescriptor* d = m_MutationGenotype[gene].m_pDescriptor;
    if (!d || d->m_AlleleCount == 0)
        return; // nothing to draw from: the gene keeps its alleles
    const auto count = static_cast<std::int32_t>(d->m_AlleleCount);
    // Allele j weighs its rarity + 1 (rare 1, uncommon 2, common 3). An
    // allele without a valid rarity can't be drawn.
    std::int32_t total = 0;
    for (std::int32_t j = 0; j < count; ++j) {
        std::int32_t rarity = -1;
        if (d->GetRarity(j, rarity) && rarity >= saRARITY_RARE && rarity <= saRARITY_COMMON)
            total += rarity + 1;
        else
            krREPORT(krERR_WARNING, "spLaboratory: allele %d of gene %s has no valid rarity", j, d->GetName());
    }
    if (total == 0)
        return;
    const std::int32_t q = port::rand() % total;
    std::int32_t sum = 0;
    for (std::int32_t j = 0; j < count; ++j) {
        std::int32_t rarity = -1;
        // Must be the same test as in the first pass. Alleles skipped there weigh nothing here
        // either, so the sum reaches total and passes q before the list ends.
        if (!d->GetRarity(j, rarity) || rarity < saRARITY_RARE || rarity > saRARITY_COMMON)
            continue;
        sum += rarity + 1;
        if (sum > q) {
            // The drawn allele goes into both places of the gene.
            m_MutationGenotype.Set(gene, j, j);
            return;
        }
    }
}

bool spLaboratory::Mutate(std::int32_t beam)
{
    if (!m_pMutationPatient) {
        krREPORT(krERR_WARNING, "spLaboratory: mutation without a patient");
        return false;
    }
    if (!IsBeam(beam) || beam >= spLAB_GENE_GROUP_COUNT) {
        krREPORT(krERR_WARNING, "spLaboratory: beam %d can't mutate", beam);
        return false;
    }
    const auto damage = static_cast<std::uint32_t>(m_RadiationDamage[static_cast<std::size_t>(beam)]);
    // The tolerance has to stay above 0: damage 30 is refused at tolerance 30, and at 31 it leaves
    // 1. The test also keeps the unsigned subtraction below from wrapping.
    if (m_pMutationPatient->m_RadiationTolerance <= damage)
        return false;
    m_pMutationPatient->m_RadiationTolerance -= damage;
    // Copied before the redraws, which work inside m_MutationGenotype; a later copy would wipe
    // them out.
    m_MutationGenotype.Copy(m_pMutationPatient->m_Genotype);

    const GeneGroup& group = s_GeneGroups[beam];
    std::int32_t n = m_NumAlteredGenes[static_cast<std::size_t>(beam)];
    // Without this cap the loop below would not end: once every gene of the group is chosen, no
    // draw can lower n any more. For the skin's 2 genes, a setting of 5 becomes 2.
    if (n > group.m_Count)
        n = group.m_Count;
    bool chosen[6] = {};
    while (n > 0) {
        const std::int32_t k = port::rand() % group.m_Count;
        // A repeated draw costs a turn but no count, so n different genes are redrawn. With n at 0
        // or below the loop is skipped, and Mutate still succeeds, with a plain copy of the
        // patient.
        if (chosen[k])
            continue;
        chosen[k] = true;
        --n;
        RedrawGene(group.m_pGenes[k]);
    }
    return true;
}

bool spLaboratory::CloneSucceeds() const
{
    // The draw is 0 to 99. At 50 percent failure the draws 50 to 99 succeed; at 0 every draw does,
    // at 100 none.
    const std::int32_t draw = port::rand() % 100;
    return draw >= m_CloningFailurePercentage[static_cast<std::size_t>(m_Levels[spLAB_CLONING])];
}

bool spLaboratory::Save(krStream& stream, bool worldFile) const
{
    if (worldFile)
        return true;
    saStreamWriter out(stream);
    out.WriteArray(m_Levels, spLAB_FUNCTION_COUNT);
    if (out.IsFailed())
        return false;
    return m_pFridge->Save(stream);
}

bool spLaboratory::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    if (worldFile || version < spSAVE_STORE_AND_FINANCES)
        return true;
    saStreamReader in(stream);
    std::int32_t levels[spLAB_FUNCTION_COUNT];
    // Reading goes into this copy, filled with the current levels, so that a level the form lacks
    // keeps its value and a form that ends early leaves m_Levels as it was.
    for (std::int32_t f = 0; f < spLAB_FUNCTION_COUNT; ++f)
        levels[f] = m_Levels[f];
    // Before version 16 the reproduction level was not saved.
    const std::int32_t first = version < spSAVE_REPRODUCTION_LEVEL ? spLAB_GENE_MODIFICATION : spLAB_REPRODUCTION;
    for (std::int32_t f = first; f < spLAB_FUNCTION_COUNT; ++f)
        in.Read(levels[f]);
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "spLaboratory: saved laboratory of version %d ends early", version);
        return false;
    }
    for (std::int32_t f = first; f < spLAB_FUNCTION_COUNT; ++f)
        if (levels[f] < 0 || levels[f] >= m_MaxUpgradeLevel) {
            krREPORT(krERR_WARNING, "spLaboratory: saved %s level %d outside 0..%d; level %d kept", s_FunctionNames[f],
                     levels[f], m_MaxUpgradeLevel - 1, m_Levels[f]);
            levels[f] = m_Levels[f];
        }
    // Loaded before the levels are taken over, so a refused fridge leaves them unchanged as well.
    // The fridge is not resized to its level afterwards; the saved slot count stands.
    if (!m_pFridge->Load(stream, version))
        return false;
    for (std::int32_t f = 0; f < spLAB_FUNCTION_COUNT; ++f)
        m_Levels[f] = levels[f];
    return true;
}

void spLaboratory::ForgetDinosaur(const saDinosaur* dinosaur)
{
    if (!dinosaur)
        return;
    // Separate tests, not a chain of else: one dinosaur can be a parent and the clone source at
    // the same time.
    if (m_pFirstParent == dinosaur)
        m_pFirstParent = nullptr;
    if (m_pSecondParent == dinosaur)
        m_pSecondParent = nullptr;
    if (m_pMutationPatient == dinosaur)
        m_pMutationPatient = nullptr;
    if (m_pCloneSource == dinosaur)
        m_pCloneSource = nullptr;
}
