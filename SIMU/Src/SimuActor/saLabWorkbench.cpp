/*
 * Turns two parent genotypes into a short list of possible allele pairs per gene and tracks two
 * indices into each list: the drawn one and the player's current one. Combine fills the lists,
 * Draw then sets both indices, and SetSelectedAllele moves only the current one. Change count and
 * cost come from comparing the two, and WriteChoice puts the current options into a genotype.
 */
#include "SIMU/Src/SimuActor/saLabWorkbench.h"

#include "Port/crt/PortRand.h"
#include "core/krErrorRegistry.h"

namespace {

bool SamePair(const saGene& g, std::int32_t a, std::int32_t b)
{
    return (g.m_AlleleA == a && g.m_AlleleB == b) || (g.m_AlleleA == b && g.m_AlleleB == a);
}

// Static because GetOption returns a reference; its alleles are 0 and its descriptor is null.
const saGene s_NoOption{};

} // namespace

saLabWorkbench::saLabWorkbench()
{
    // A cross gives at most four pairs and clear keeps the capacity, so Combine needs no further
    // allocation.
    for (auto& options : m_Options)
        options.reserve(4);
}

// Leaves the drawn and current indices alone; until Draw runs they still belong to the previous
// cross and may lie beyond a shorter new list.
void saLabWorkbench::Combine(const saGenotype& first, const saGenotype& second)
{
    for (std::int32_t g = 0; g < saGENE_COUNT; ++g) {
        auto& options = m_Options[g];
        options.clear();
        const saGene& p = first[g];
        const saGene& q = second[g];
        const std::int32_t crosses[4][2] = {{p.m_AlleleA, q.m_AlleleA},
                                            {p.m_AlleleA, q.m_AlleleB},
                                            {p.m_AlleleB, q.m_AlleleA},
                                            {p.m_AlleleB, q.m_AlleleB}};
        for (const auto& cross : crosses) {
            bool known = false;
            for (const saGene& o : options)
                if (SamePair(o, cross[0], cross[1])) {
                    known = true;
                    break;
                }
            // Parents {1, 2} and {1, 2} give {1, 1}, {1, 2} and {2, 2}; the cross {2, 1} is
            // dropped as a repeat. Draw therefore picks each of the three with the same weight,
            // although {1, 2} arises twice.
            if (!known)
                options.push_back(saGene{cross[0], cross[1], p.m_pDescriptor});
        }
    }
}

void saLabWorkbench::Draw(saGenotype& result)
{
    for (std::int32_t g = 0; g < saGENE_COUNT; ++g) {
        const std::int32_t count = GetAlleleCount(g);
        // Before any Combine a gene has no option: nothing to draw.
        const std::int32_t index = count > 0 ? port::rand() % count : 0;
        m_Drawn[g] = m_Current[g] = index;
        if (count > 0)
            result.Set(g, m_Options[g][static_cast<std::size_t>(index)].m_AlleleA,
                       m_Options[g][static_cast<std::size_t>(index)].m_AlleleB);
    }
}

void saLabWorkbench::WriteChoice(saGenotype& genotype) const
{
    // Genes whose index has no option keep the alleles the genotype already had.
    for (std::int32_t g = 0; g < saGENE_COUNT; ++g)
        if (HasOption(g, m_Current[g])) {
            const saGene& o = m_Options[g][static_cast<std::size_t>(m_Current[g])];
            genotype.Set(g, o.m_AlleleA, o.m_AlleleB);
        }
}

bool saLabWorkbench::HasOption(std::int32_t gene, std::int32_t index) const
{
    return IsGene(gene) && index >= 0 && index < static_cast<std::int32_t>(m_Options[gene].size());
}

std::int32_t saLabWorkbench::GetAlleleCount(std::int32_t gene) const
{
    return IsGene(gene) ? static_cast<std::int32_t>(m_Options[gene].size()) : 0;
}

const saGene& saLabWorkbench::GetOption(std::int32_t gene, std::int32_t index) const
{
    return HasOption(gene, index) ? m_Options[gene][static_cast<std::size_t>(index)] : s_NoOption;
}

std::int32_t saLabWorkbench::GetDrawnAllele(std::int32_t gene) const { return IsGene(gene) ? m_Drawn[gene] : 0; }

std::int32_t saLabWorkbench::GetSelectedAllele(std::int32_t gene) const { return IsGene(gene) ? m_Current[gene] : 0; }

void saLabWorkbench::SetSelectedAllele(std::int32_t gene, std::int32_t index)
{
    if (!HasOption(gene, index)) {
        krREPORT(krERR_WARNING, "saLabWorkbench: gene %d has no option %d", gene, index);
        return;
    }
    m_Current[gene] = index;
}

std::int32_t saLabWorkbench::CountChanges() const
{
    std::int32_t n = 0;
    for (std::int32_t g = 0; g < saGENE_COUNT; ++g)
        if (m_Current[g] != m_Drawn[g])
            ++n;
    return n;
}

std::int32_t saLabWorkbench::AllelePrice(const saGene& option, std::int32_t allele, const std::int32_t price[3]) const
{
    std::int32_t rarity = -1;
    // The rarity indexes price directly, so anything outside 0 to 2 must be stopped here.
    if (!option.m_pDescriptor || !option.m_pDescriptor->GetRarity(allele, rarity) || rarity < 0 || rarity > 2) {
        krREPORT(krERR_WARNING, "saLabWorkbench: allele %d has no rarity", allele);
        return 0;
    }
    return price[rarity];
}

std::int32_t saLabWorkbench::GetChangeCost(const std::int32_t price[3]) const
{
    std::int32_t cost = 0;
    for (std::int32_t g = 0; g < saGENE_COUNT; ++g) {
        if (m_Current[g] == m_Drawn[g] || !HasOption(g, m_Current[g]))
            continue;
        const saGene& o = m_Options[g][static_cast<std::size_t>(m_Current[g])];
        // Both alleles are charged, even one that the drawn pair also has. With prices {100, 50,
        // 10}, an option of one rare and one common allele costs 110; going back to the drawn
        // index costs nothing.
        cost += AllelePrice(o, o.m_AlleleA, price) + AllelePrice(o, o.m_AlleleB, price);
    }
    return cost;
}

void saLabWorkbench::ResetChoice()
{
    for (std::int32_t g = 0; g < saGENE_COUNT; ++g)
        m_Current[g] = m_Drawn[g];
}
