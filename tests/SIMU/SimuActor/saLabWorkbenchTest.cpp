/*
 * Checks the crossing of two parents' genotypes. Combine lists the distinct allele pairs for each
 * gene, Draw picks one per gene with the seeded generator, and the selection may then be changed,
 * priced and written out. Combine has to come first, and Draw sets the drawn and the selected
 * index together, so changes are counted against the draw. Rarities live in descriptors shared
 * between tests, which is why the fixture swaps in its own lists.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saLabWorkbench.h"

namespace {

// Gives every gene alleles 0..3 with rarities rare, uncommon, common, common
// (and restores the shared descriptors afterwards).
class saLabWorkbenchTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int g = 0; g < saGENE_COUNT; ++g) {
            m_Saved[g] = saGeneDescriptor::Get(g)->m_Rarity;
            saGeneDescriptor::Get(g)->m_Rarity = {saRARITY_RARE, saRARITY_UNCOMMON, saRARITY_COMMON, saRARITY_COMMON};
        }
    }
    void TearDown() override
    {
        // The descriptors outlive the test, and one test even cuts a rarity list short, so the
        // saved copies must go back.
        for (int g = 0; g < saGENE_COUNT; ++g)
            saGeneDescriptor::Get(g)->m_Rarity = m_Saved[g];
    }
    static saGenotype Uniform(std::int32_t a, std::int32_t b)
    {
        saGenotype genotype;
        for (int g = 0; g < saGENE_COUNT; ++g)
            genotype.Set(g, a, b);
        return genotype;
    }
    std::vector<std::int32_t> m_Saved[saGENE_COUNT];
};

} // namespace

TEST_F(saLabWorkbenchTest, CombineListsDistinctUnorderedPairs)
{
    saLabWorkbench bench;
    // One allele of each parent, the second parent's varying fastest: 1-2, 1-1, 2-2, 2-1. The last
    // is the first pair swapped and is dropped, which leaves three.
    bench.Combine(Uniform(1, 2), Uniform(2, 1));
    ASSERT_EQ(bench.GetAlleleCount(saGENE_TAIL), 3);
    const std::int32_t expected[3][2] = {{1, 2}, {1, 1}, {2, 2}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bench.GetOption(saGENE_TAIL, i).m_AlleleA, expected[i][0]);
        EXPECT_EQ(bench.GetOption(saGENE_TAIL, i).m_AlleleB, expected[i][1]);
        EXPECT_EQ(bench.GetOption(saGENE_TAIL, i).m_pDescriptor, saGeneDescriptor::Get(saGENE_TAIL));
    }
    saGenotype p = Uniform(0, 1);
    // Crossing {3, 3} with {2, 3} yields 3-2 and 3-3 twice each, so two options remain, while the
    // other genes keep four.
    p.Set(saGENE_DIET, 3, 3);
    bench.Combine(p, Uniform(2, 3));
    EXPECT_EQ(bench.GetAlleleCount(saGENE_HEAD), 4);
    EXPECT_EQ(bench.GetAlleleCount(saGENE_DIET), 2); // {3,2} {3,3}
    // Asking past the lists gives an empty entry, never another gene's.
    EXPECT_EQ(bench.GetOption(saGENE_DIET, 2).m_pDescriptor, nullptr);
    EXPECT_EQ(bench.GetOption(18, 0).m_pDescriptor, nullptr);
    EXPECT_EQ(bench.GetAlleleCount(-1), 0);
}

TEST_F(saLabWorkbenchTest, DrawTakesOneSeededValuePerGeneInOrder)
{
    saLabWorkbench bench;
    bench.Combine(Uniform(0, 1), Uniform(2, 3)); // four options per gene
    port::srand(77);
    std::vector<int> draws;
    // These are the expected indexes: one value per gene, modulo its four options. After seeding
    // again, Draw must call the generator just as often and in the same order, since one extra
    // call would shift the genes that follow.
    for (int g = 0; g < saGENE_COUNT; ++g)
        draws.push_back(port::rand() % 4);
    port::srand(77);
    // No parent carries allele 9, so a gene that Draw left out would show.
    saGenotype result = Uniform(9, 9);
    bench.Draw(result);
    for (int g = 0; g < saGENE_COUNT; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(bench.GetDrawnAllele(g), draws[static_cast<std::size_t>(g)]);
        EXPECT_EQ(bench.GetSelectedAllele(g), draws[static_cast<std::size_t>(g)]);
        const saGene& o = bench.GetOption(g, draws[static_cast<std::size_t>(g)]);
        EXPECT_EQ(result[g].m_AlleleA, o.m_AlleleA);
        EXPECT_EQ(result[g].m_AlleleB, o.m_AlleleB);
    }
    EXPECT_EQ(bench.CountChanges(), 0);

    // Homozygous parents: one option, always drawn.
    bench.Combine(Uniform(2, 2), Uniform(2, 2));
    bench.Draw(result);
    for (int g = 0; g < saGENE_COUNT; ++g) {
        EXPECT_EQ(bench.GetDrawnAllele(g), 0);
        EXPECT_EQ(result[g].m_AlleleA, 2);
    }
}

TEST_F(saLabWorkbenchTest, ChangesAndTheirCost)
{
    saLabWorkbench bench;
    bench.Combine(Uniform(0, 1), Uniform(2, 3)); // {0,2} {0,3} {1,2} {1,3}
    port::srand(5);
    saGenotype result;
    bench.Draw(result);
    // Ordered rare, uncommon, common, so alleles 0 to 3 cost 100, 10, 1 and 1.
    const std::int32_t price[3] = {100, 10, 1};
    EXPECT_EQ(bench.CountChanges(), 0);
    EXPECT_EQ(bench.GetChangeCost(price), 0);

    const int gene = saGENE_AGRE;
    // Picks an option that differs from the draw; with four options, indexes 0 and 1 both exist.
    const int other = bench.GetDrawnAllele(gene) == 0 ? 1 : 0;
    bench.SetSelectedAllele(gene, other);
    EXPECT_EQ(bench.CountChanges(), 1);
    const saGene& chosen = bench.GetOption(gene, other);
    const std::int32_t rarityPrice[4] = {100, 10, 1, 1};
    // A changed gene costs the prices of both alleles chosen, whatever was drawn: option 0 {0, 2}
    // and option 1 {0, 3} each cost 100 + 1 = 101.
    EXPECT_EQ(bench.GetChangeCost(price), rarityPrice[chosen.m_AlleleA] + rarityPrice[chosen.m_AlleleB]);

    saGenotype written = Uniform(7, 7);
    bench.WriteChoice(written);
    EXPECT_EQ(written[gene].m_AlleleA, chosen.m_AlleleA);
    EXPECT_EQ(written[gene].m_AlleleB, chosen.m_AlleleB);

    // An index the gene has no option for is refused.
    bench.SetSelectedAllele(gene, 4);
    // The valid indexes are 0 to 3, so 4 is the first one refused, and the earlier selection
    // stands.
    EXPECT_EQ(bench.GetSelectedAllele(gene), other);
    // An allele the rarity list does not hold costs nothing.
    saGeneDescriptor::Get(gene)->m_Rarity.resize(1);
    // Only allele 0 still has a rarity, so the cost falls from 101 to 100.
    EXPECT_EQ(bench.GetChangeCost(price), chosen.m_AlleleA == 0 ? 100 : 0);

    // The selection returns to the drawn options, so no gene counts as changed and the cost is 0
    // again.
    bench.ResetChoice();
    EXPECT_EQ(bench.CountChanges(), 0);
    EXPECT_EQ(bench.GetChangeCost(price), 0);
}
