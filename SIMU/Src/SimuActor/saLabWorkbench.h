// The laboratory's genetics workbench: for a cross of two parents it lists,
// per gene, the distinct allele pairs the cross can give, draws one per gene
// as the proposed result and lets the player change the choice gene by gene,
// pricing the changes by the rarity of the chosen alleles.
#pragma once
#include <cstdint>
#include <vector>

#include "SIMU/Src/SimuActor/saGenotype.h"
#include "core/krMemSTL.h"

class saLabWorkbench {
public:
    // 18 empty option lists with room for 4 entries each.
    saLabWorkbench();

    // Per gene: the crosses {P.A, Q.A}, {P.A, Q.B}, {P.B, Q.A}, {P.B, Q.B}
    // in this order, each with P's descriptor, skipping an unordered pair
    // already listed.
    void Combine(const saGenotype& first, const saGenotype& second);
    // Per gene in order: index = rand() mod option count; drawn and current
    // choice take it and the result genotype gets the option's alleles.
    void Draw(saGenotype& result);
    // The current choice's alleles into the genotype (descriptors kept).
    void WriteChoice(saGenotype& genotype) const;

    std::int32_t GetAlleleCount(std::int32_t gene) const;
    // The option of the gene; an empty entry for an index it does not hold.
    const saGene& GetOption(std::int32_t gene, std::int32_t index) const;
    std::int32_t GetDrawnAllele(std::int32_t gene) const;
    std::int32_t GetSelectedAllele(std::int32_t gene) const;
    // An index the gene has no option for is refused (reported).
    void SetSelectedAllele(std::int32_t gene, std::int32_t index);

    // Genes whose current choice differs from the drawn one.
    std::int32_t CountChanges() const;
    // Sum over the changed genes of price[rarity of A] + price[rarity of B]
    // of the chosen option; prices are for rare, uncommon and common. An
    // allele without a known rarity costs nothing (reported).
    std::int32_t GetChangeCost(const std::int32_t price[3]) const;
    void ResetChoice();

private:
    static bool IsGene(std::int32_t gene) { return gene >= 0 && gene < saGENE_COUNT; }
    bool HasOption(std::int32_t gene, std::int32_t index) const;
    std::int32_t AllelePrice(const saGene& option, std::int32_t allele, const std::int32_t price[3]) const;

    std::int32_t m_Drawn[saGENE_COUNT] = {};
    std::int32_t m_Current[saGENE_COUNT] = {};
    std::vector<saGene, krMemSTLAllocator<saGene>> m_Options[saGENE_COUNT];
};
