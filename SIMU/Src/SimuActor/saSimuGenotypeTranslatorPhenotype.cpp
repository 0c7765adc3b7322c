// The phenotype and appeal computations of the genotype translator.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "SIMU/Src/SimuActor/saDummiesTable.h"
#include "SIMU/Src/SimuActor/saGenotypePhenotypeTable.h"
#include "SIMU/Src/SimuActor/saSimuGenotypeTranslator.h"
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "core/krErrorRegistry.h"

namespace {

// The single-precision constants of the percentage arithmetic.
constexpr float kPercent = 0.01f;
// Added before truncation so that a product falling just short of a whole number still reaches it.
// The single-precision 0.01 is slightly below one hundredth, so 100 x 50 x 0.01 comes out near
// 49.999999 and would truncate to 49 without this term.
constexpr float kEpsilon = 0.0001f;
// One third rounded to single precision: the exponent of the size measure.
constexpr double kThird = static_cast<double>(1.0f / 3.0f);

// Modifier entries.
enum {
    // These values index the modifier rows, m_AddSums, m_Percentages and the intAttribute table of
    // ApplyModifiers, so all of them must keep the same order. Entry 1 has no name here: it is
    // accumulated with the others but has no attribute to act on.
    kModWeight = 0,
    kModSpeed = 2,
    kModPerception,
    kModIntelligence,
    kModBeauty,
    kModAgility,
    kModJaw,
    kModHeadCharge,
    kModArm,
    kModLeg,
    kModTail,
    kModArmor,
    kModAggressivity,
    kModStamina,
    kModCourage,
    kModVisibility,
    kModConventionality
};

// Decoration slot -> body part.
const int kSlotPart[saDECORATION_SLOT_COUNT] = {
    saPART_HEAD,  saPART_HEAD,  saPART_HEAD, saPART_HEAD, saPART_HEAD, saPART_HEAD, saPART_TRUNK, saPART_TRUNK,
    saPART_TRUNK, saPART_TRUNK, saPART_ARMS, saPART_LEGS, saPART_TAIL, saPART_TAIL, saPART_TAIL,  saPART_TAIL,
    saPART_TAIL,  saPART_TAIL,  saPART_HEAD, saPART_ARMS, saPART_LEGS, saPART_TAIL, saPART_TAIL};
// Body part -> its own modifier entry (-1: none).
const int kPartEntry[saPART_COUNT] = {kModHeadCharge, kModArm, kModLeg, -1, kModTail};

// Truncation toward zero of a real into an int32; values outside the range
// saturate and a NaN gives 0, so bad data never reaches an undefined
// conversion.
std::int32_t Trunc(double v)
{
    // A NaN fails both comparisons below and would fall through to the cast, so it has to be
    // caught first.
    if (std::isnan(v))
        return 0;
    // Both limits are exactly representable as doubles, so the comparisons are exact and whatever
    // reaches the cast fits in an int32.
    if (v >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// A 64-bit result brought back into the int32 range (values from damaged
// data saturate instead of overflowing).
std::int32_t Sat(std::int64_t v)
{
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// p x value x 0.01 + 0.0001 in double precision with the single-precision
// constants, truncated.
std::int32_t Percent(std::int32_t p, std::int32_t value)
{
    // With p = 150 and value = 40 the product is just under 60, the epsilon lifts it over, and the
    // result is 60. The multiplication is done in double, so two large int32 operands cannot
    // overflow before Trunc saturates the result.
    return Trunc(static_cast<double>(p) * static_cast<double>(value) * static_cast<double>(kPercent) +
                 static_cast<double>(kEpsilon));
}

void Bound(std::int32_t& value, std::int32_t lower, std::int32_t upper)
{
    // The lower limit is tested first and only one branch runs, so both limits are inclusive and
    // the result is meaningful only when lower <= upper.
    if (value < lower)
        value = lower;
    else if (value > upper)
        value = upper;
}

void Bound(float& value, float lower, float upper)
{
    // A NaN compares false with both limits and passes through unchanged, unlike in Trunc, which
    // turns it into 0.
    if (value < lower)
        value = lower;
    else if (value > upper)
        value = upper;
}

// Integer division that reports and gives 0 for a zero divisor.
std::int32_t Divide(std::int64_t a, std::int64_t b, const char* what)
{
    // Callers multiply in 64 bits before calling, so the precision lost is only that of the final
    // division, which truncates toward zero. The name in what serves the report alone.
    if (b == 0) {
        krREPORT(krERR_WARNING, "phenotype: %s divides by 0, 0 used", what);
        return 0;
    }
    return Sat(a / b);
}

} // namespace

std::int32_t saSimuGenotypeTranslator::Cell(const saGenotypePhenotypeTable* table, const saGene& gene,
                                            const char* what) const
{
    // The row is allele B and the column allele A, in Holds as well as in the read. Swapping them
    // would exchange the roles of the two alleles wherever a table is not symmetric.
    if (table && table->Holds(gene.m_AlleleB, gene.m_AlleleA))
        return (*table)[static_cast<std::uint32_t>(gene.m_AlleleB)][gene.m_AlleleA];
    // A null table takes this path too and is reported with size 0. Callers cannot tell the
    // substitute 0 from a genuine 0 in the table.
    krREPORT(krERR_WARNING, "phenotype: alleles %d/%d outside the %s table of %u, 0 used", gene.m_AlleleA,
             gene.m_AlleleB, what, table ? table->GetSize() : 0u);
    return 0;
}

std::int32_t saSimuGenotypeTranslator::MapValue(const ListOfLists& map, std::int32_t type, std::int32_t subtype,
                                                const char* what) const
{
    // The rows may differ in length, so the subtype is checked against the row of its own type,
    // and only after the type is known to be valid. The sign tests come before the casts because a
    // negative index would become a huge unsigned one.
    if (type >= 0 && static_cast<std::size_t>(type) < map.size() && subtype >= 0 &&
        static_cast<std::size_t>(subtype) < map[static_cast<std::size_t>(type)].size())
        return map[static_cast<std::size_t>(type)][static_cast<std::size_t>(subtype)];
    krREPORT(krERR_WARNING, "phenotype: %s %d/%d is not in the map, 0 used", what, type, subtype);
    return 0;
}

void saSimuGenotypeTranslator::CheckAlleles(saGenotype& genotype) const
{
    // Runs on the working copy before any lookup, so that a bad allele is reported once here and
    // replaced by 0 instead of failing in each table that uses the gene. Cell still checks its own
    // bounds, since the part and dominance tables are separate from the gene tables whose size is
    // used here.
    for (int g = 0; g < saGENE_COUNT; ++g) {
        saGene& gene = genotype[g];
        const std::uint32_t size = m_pGeneTables[g] ? m_pGeneTables[g]->GetSize() : 0u;
        if (size == 0)
            continue; // the lookups report the missing table
        for (std::int32_t* allele : {&gene.m_AlleleA, &gene.m_AlleleB}) {
            if (*allele < 0 || static_cast<std::uint32_t>(*allele) >= size) {
                // The report must come before the reset, as it prints the rejected allele.
                krREPORT(krERR_WARNING, "phenotype: allele %d of gene %s is not one of its %u, 0 used", *allele,
                         g_GeneNames[g], size);
                *allele = 0;
            }
        }
    }
}

void saSimuGenotypeTranslator::ApplyEntry(const ListOfLists& additive, const ListOfLists& percentage,
                                          std::int32_t number, float weightRatio, const char* what)
{
    // The two lists are checked separately, so an entry present in only one of them still
    // contributes that half. Number 0 is an ordinary entry here, whereas decoration 0 means an
    // empty slot in ApplyModifiers.
    const bool hasAdd = number >= 0 && static_cast<std::size_t>(number) < additive.size();
    const bool hasPercent = number >= 0 && static_cast<std::size_t>(number) < percentage.size();
    if (!hasAdd || !hasPercent)
        krREPORT(krERR_WARNING, "phenotype: %s %d has no modifier entry", what, number);
    if (hasAdd) {
        const IntList& e = additive[static_cast<std::size_t>(number)];
        // Only the weight entry follows the size ratio; the others are added in full. Each row
        // must hold saMODIFIER_COUNT values, because the inner index is not checked.
        m_AddSums[0] += static_cast<float>(e[0]) * weightRatio;
        for (int m = 1; m < saMODIFIER_COUNT; ++m)
            m_AddSums[m] += static_cast<float>(e[static_cast<std::size_t>(m)]);
    }
    if (hasPercent) {
        const IntList& e = percentage[static_cast<std::size_t>(number)];
        // Percentages combine by adding their distances from 100, not by multiplying: starting
        // from 100, entries of 110 and 95 give 105. An entry of 100 is therefore neutral, and the
        // order of the contributions does not matter unless Sat cuts in.
        for (int m = 0; m < saMODIFIER_COUNT; ++m)
            m_Percentages[m] = Sat(static_cast<std::int64_t>(m_Percentages[m]) + e[static_cast<std::size_t>(m)] - 100);
    }
}

// The phenotype is computed in steps over the working values below; each
// step reads what the earlier ones left in it.
struct saSimuGenotypeTranslator::PhenotypeWork {
    // A private copy, so that CheckAlleles can replace alleles without touching the caller's
    // genotype.
    saGenotype m_Genotype;
    // Points into m_Genotype of the same object. Copying or moving this structure after the
    // pointers are set would leave them aimed at the old copy.
    const saGene* m_PartGene[saPART_COUNT] = {};
    // Trunk length as a real. The trunk's scale is fixed at 1, so this is the reference the other
    // parts, the speeds and the length ratio are measured against.
    float m_Trunk = 0.0f;
    // Sums over the parts: weight, motricity, perception, intelligence,
    // beauty, armor, agility.
    std::int32_t m_Sums[7] = {};
    // Written by ComputeAbilities and read only in ComputeDerived, where it is added to the
    // stamina after modifiers and bounds have been applied.
    std::int32_t m_PhysicalBonus = 0;
};

std::int32_t saSimuGenotypeTranslator::PartCell(const PhenotypeWork& W, int group, int p, const char* what) const
{
    // The group and part choose the table, and the part's gene chooses the cell. The attack tables
    // are numbered by attack instead of by part, so ComputeAbilities reads them through Cell
    // directly.
    return Cell(m_pPartTables[group][p], *W.m_PartGene[p], what);
}

void saSimuGenotypeTranslator::ComputePhenotype(const saGenotype& source, saPhenotype& P)
{
    PhenotypeWork W;
    saGenotype& G = W.m_Genotype;
    G.Copy(source);
    CheckAlleles(G);
    // Listed in the order of the part indices: head, arms, legs, trunk, tail. Arms and legs share
    // the ArmLeg gene, so they differ only through their tables.
    const saGene* const partGene[saPART_COUNT] = {&G[saGENE_HEAD], &G[saGENE_ARMLEG], &G[saGENE_ARMLEG],
                                                  &G[saGENE_BODY], &G[saGENE_TAIL]};
    for (int p = 0; p < saPART_COUNT; ++p)
        W.m_PartGene[p] = partGene[p];

    // The order matters: the abilities need the dimensions and sums, the modifiers need the
    // decorations and the unmodified attributes, and the derived values must see attributes that
    // are already modified and bounded.
    ComputeBody(W, P);
    ComputeAbilities(W, P);
    ComputeDecorations(W, P);
    ApplyModifiers(W, P);
    ApplyBounds(P);
    ComputeDerived(W, P);
}

// Step 1: the parts' dimensions, scaled by the proportions of their genes.
void saSimuGenotypeTranslator::ComputePartDimensions(PhenotypeWork& W, saPhenotype& P)
{
    const saGene* const* partGene = W.m_PartGene;
    auto part = [&](int group, int p, const char* what) { return PartCell(W, group, p, what); };

    // All raw dimensions are read before any scaling, because each scale needs the unscaled trunk
    // length and the part's own unscaled reference size.
    for (int p = 0; p < saPART_COUNT; ++p) {
        P.m_PartLength[p] = part(saGROUP_LENGTH, p, "length");
        P.m_PartWidth[p] = part(saGROUP_WIDTH, p, "width");
        P.m_PartHeight[p] = part(saGROUP_HEIGHT, p, "height");
    }
    W.m_Trunk = static_cast<float>(P.m_PartLength[saPART_TRUNK]);
    const float trunk = W.m_Trunk;
    static const int kPropField[saPART_COUNT] = {0, 1, 2, 3, 4};
    // Dominance table for each part; arms and legs share table 1. The -1 of the trunk is never
    // used as an index, since the loop skips that part first.
    static const int kDominance[saPART_COUNT] = {0, 1, 1, -1, 3};
    for (int p = 0; p < saPART_COUNT; ++p) {
        if (p == saPART_TRUNK) {
            P.m_PartScale[p] = 1.0f;
            continue;
        }
        const saGene& gene = *partGene[p];
        // Turns the percentage into the share of allele B, leaving 1 - d for allele A.
        const float d = static_cast<float>(Cell(m_pDominance[kDominance[p]], gene, "dominance")) / 100.0f;
        // Limbs are measured by their height and the head and tail by their length, so this is the
        // dimension that the proportion fixes relative to the trunk.
        const std::int32_t reference = (p == saPART_ARMS || p == saPART_LEGS) ? P.m_PartHeight[p] : P.m_PartLength[p];
        const bool hasA = gene.m_AlleleA >= 0 && static_cast<std::size_t>(gene.m_AlleleA) < m_Proportions.size();
        const bool hasB = gene.m_AlleleB >= 0 && static_cast<std::size_t>(gene.m_AlleleB) < m_Proportions.size();
        // A zero reference would divide by zero below. Scale 1 keeps the raw dimensions of the
        // part, so the computation can go on.
        if (reference == 0 || !hasA || !hasB) {
            krREPORT(krERR_WARNING, "phenotype: part %d has no reference size or proportion, scale 1 used", p);
            P.m_PartScale[p] = 1.0f;
            continue;
        }
        const float propA = m_Proportions[static_cast<std::size_t>(gene.m_AlleleA)].Get(kPropField[p]);
        const float propB = m_Proportions[static_cast<std::size_t>(gene.m_AlleleB)].Get(kPropField[p]);
        // The scale makes the reference size equal to the trunk length times the blended
        // proportion. With trunk 200, reference 100, proportions 0.5 and 1.0 and d = 0.5, the
        // blend is 0.75 and the scale 1.5, so the reference becomes 150, which is 200 x 0.75.
        P.m_PartScale[p] = (trunk / static_cast<float>(reference)) * ((1.0f - d) * propA + d * propB);
    }
    for (int p = 0; p < saPART_COUNT; ++p) {
        const float s = P.m_PartScale[p];
        P.m_PartLength[p] = Trunc(static_cast<float>(P.m_PartLength[p]) * s);
        P.m_PartWidth[p] = Trunc(static_cast<float>(P.m_PartWidth[p]) * s);
        P.m_PartHeight[p] = Trunc(static_cast<float>(P.m_PartHeight[p]) * s);
    }
}

// Steps 1 to 7: the parts' dimensions, diet and temper, the body family, the
// sums over the parts, the size category and the overall dimensions.
void saSimuGenotypeTranslator::ComputeBody(PhenotypeWork& W, saPhenotype& P)
{
    const saTranslatorConstants& K = m_Constants;
    const saGenotype& G = W.m_Genotype;
    auto part = [&](int group, int p, const char* what) { return PartCell(W, group, p, what); };

    ComputePartDimensions(W, P);

    // 2. Diet and temper.
    P.m_Diet = Sat(static_cast<std::int64_t>(Cell(m_pGeneTables[saGENE_DIET], G[saGENE_DIET], "Diet")) - 1);
    P.m_Aggressivity = Cell(m_pGeneTables[saGENE_AGRE], G[saGENE_AGRE], "Agre");
    P.m_Stamina = Cell(m_pGeneTables[saGENE_STAM], G[saGENE_STAM], "Stam");
    P.m_Courage = Cell(m_pGeneTables[saGENE_COUR], G[saGENE_COUR], "Cour");

    // 3. Body family, from the dominant ArmLeg allele.
    const saGene& armLeg = G[saGENE_ARMLEG];
    // From 50 upward allele B is dominant, consistent with ComputePartDimensions, where the same
    // cell gives the share of B. An exact tie of 50 also goes to B.
    const std::int32_t familyAllele =
        Cell(m_pDominance[1], armLeg, "dominance") >= 50 ? armLeg.m_AlleleB : armLeg.m_AlleleA;
    P.m_SpeciesSizeFactor = saPhenotype::kDefaultSpeciesSizeFactor;
    if (familyAllele >= 0 && static_cast<std::size_t>(familyAllele) < m_Families.size()) {
        P.m_BodyFamily = m_Families[static_cast<std::size_t>(familyAllele)];
        // The size factors are a separate list that may be shorter than the family list; the
        // default set above then stays.
        if (static_cast<std::size_t>(familyAllele) < m_SpeciesSizeFactors.size())
            P.m_SpeciesSizeFactor = m_SpeciesSizeFactors[static_cast<std::size_t>(familyAllele)];
    } else {
        krREPORT(krERR_WARNING, "phenotype: ArmLeg allele %d has no body family, 0 used", familyAllele);
        P.m_BodyFamily = 0;
    }
    // Families 2 and 3 clear the flag and all others set it, including the fallback 0. It has to
    // be taken before step 6, which rewrites the family of the creatures whose flag is clear.
    P.m_Quadruped = (P.m_BodyFamily == 2 || P.m_BodyFamily == 3) ? 0 : 1;

    // 4. Sums over the parts.
    std::int64_t sums[7] = {}; // weight, motricity, perception, intelligence, beauty, armor, agility
    for (int p = 0; p < saPART_COUNT; ++p) {
        const float s = P.m_PartScale[p];
        // Weight and motricity follow the part's scale, while the five sums after them take the
        // table values unscaled. Each product is truncated before it is added, so two parts of
        // 10.6 contribute 20, not 21.
        sums[0] += Trunc(static_cast<float>(part(saGROUP_WEIGHT, p, "weight")) * s);
        sums[1] += Trunc(static_cast<float>(part(saGROUP_MOTRICITY, p, "motricity")) * s);
        sums[2] += part(saGROUP_PERCEPTION, p, "perception");
        sums[3] += part(saGROUP_INTELLIGENCE, p, "intelligence");
        sums[4] += part(saGROUP_BEAUTY, p, "beauty");
        sums[5] += part(saGROUP_ARMOR, p, "armor");
        sums[6] += part(saGROUP_AGILITY, p, "agility");
    }
    for (int i = 0; i < 7; ++i)
        W.m_Sums[i] = Sat(sums[i]);
    const std::int32_t weightSum = W.m_Sums[0];

    // 5. Lengths about the pivot.
    if (P.m_Quadruped) {
        // The trunk is split evenly on both sides of the pivot. With an odd length the halves lose
        // one unit: a trunk of 101 adds 50 to the front and 50 to the rear, so m_Length counts 100
        // of it.
        const std::int32_t half = P.m_PartLength[saPART_TRUNK] / 2;
        P.m_FrontLength = Sat(static_cast<std::int64_t>(P.m_PartLength[saPART_HEAD]) + half);
        P.m_RearLength = Sat(static_cast<std::int64_t>(P.m_PartLength[saPART_TAIL]) + half);
    } else {
        // Here the whole trunk lies in front of the pivot and only the tail behind it.
        P.m_FrontLength = Sat(static_cast<std::int64_t>(P.m_PartLength[saPART_HEAD]) + P.m_PartLength[saPART_TRUNK]);
        P.m_RearLength = P.m_PartLength[saPART_TAIL];
    }
    P.m_Length = Sat(static_cast<std::int64_t>(P.m_FrontLength) + P.m_RearLength);

    // 6. Size category; a biped's family follows its size.
    if (P.m_Length <= K.m_SizeCategoryMaxLength[0])
        P.m_SizeCategory = 0;
    else if (P.m_Length <= K.m_SizeCategoryMaxLength[1])
        P.m_SizeCategory = 1;
    else if (P.m_Length <= K.m_SizeCategoryMaxLength[2])
        P.m_SizeCategory = 2;
    else
        P.m_SizeCategory = 3;
    // The family was already 2 or 3, so this only chooses between them: categories 0 and 1 give 3,
    // the larger ones 2. The species size factor keeps the value of the original allele, while the
    // action table of step 31 follows the new family.
    if (!P.m_Quadruped)
        P.m_BodyFamily = P.m_SizeCategory <= 1 ? 3 : 2;

    // 7. Overall dimensions.
    P.m_Width = Sat(static_cast<std::int64_t>(std::max(P.m_PartWidth[saPART_ARMS], P.m_PartWidth[saPART_LEGS])) +
                    P.m_PartWidth[saPART_TRUNK]);
    // The category is from 0 to 3 by construction, so it can index the radius here and the general
    // block in ComputeDerived without a check.
    P.m_Radius = K.m_SizeCategoryRadius[P.m_SizeCategory];
    P.m_Height = Sat(static_cast<std::int64_t>(std::max(P.m_PartHeight[saPART_ARMS], P.m_PartHeight[saPART_LEGS])) +
                     P.m_PartHeight[saPART_HEAD]);
    // A starting value: ApplyModifiers and ApplyBounds change it later, while the unmodified sum
    // stays in the working values for the motricity and the physical bonus.
    P.m_Weight = weightSum;
}

// Steps 8 to 17: speeds, senses and looks, rarity and price,
// conventionality, attacks, agility, armor and the physical bonus.
void saSimuGenotypeTranslator::ComputeAbilities(PhenotypeWork& W, saPhenotype& P)
{
    const saTranslatorConstants& K = m_Constants;
    const saGenotype& G = W.m_Genotype;
    const saGene* const* partGene = W.m_PartGene;
    const saGene& armLeg = G[saGENE_ARMLEG];
    const float trunk = W.m_Trunk;
    const std::int32_t weightSum = W.m_Sums[0], motricitySum = W.m_Sums[1], perceptionSum = W.m_Sums[2],
                       intelligenceSum = W.m_Sums[3], beautySum = W.m_Sums[4], armorSum = W.m_Sums[5],
                       agilitySum = W.m_Sums[6];

    // 8. Motricity and speeds.
    float motricity = 0.0f;
    {
        const double denominator = std::pow(static_cast<double>(weightSum), static_cast<double>(K.m_MotricityPower));
        // A weight sum of 0 can give a zero divisor, and a negative one raised to a fractional
        // power gives a NaN. A NaN is not equal to 0, so the finite test is needed as well.
        if (denominator != 0.0 && std::isfinite(denominator))
            motricity = static_cast<float>(static_cast<double>(motricitySum) / denominator);
        else
            krREPORT(krERR_WARNING, "phenotype: weight sum %d gives no motricity, 0 used", weightSum);
    }
    P.m_WalkingSpeed = trunk * K.m_WalkingSpeedCoef * motricity;
    // Below the threshold the creature does not run at all at this point. The additive modifiers
    // and the lower speed bound still act on this 0 afterwards.
    P.m_RunningSpeed = motricity < K.m_MinMotricityToRun ? 0.0f : trunk * K.m_RunningSpeedCoef * motricity;

    // 9-12. Senses and looks.
    P.m_Perception =
        Sat(static_cast<std::int64_t>(
                Divide(static_cast<std::int64_t>(K.m_PerceptionHeightPercentage) * P.m_Height, 100, "perception")) +
            perceptionSum);
    {
        // The first factor is a double, so the whole product is computed in double and cannot
        // overflow an int32 even for large dimensions.
        const double size = static_cast<double>(P.m_Height) * P.m_Width * P.m_Length;
        const double denominator = std::pow(size, static_cast<double>(K.m_IntelligencePower));
        if (denominator != 0.0 && std::isfinite(denominator)) {
            P.m_Intelligence = Trunc(static_cast<double>(K.m_IntelligenceMultiplier) * intelligenceSum / denominator);
        } else {
            // Unlike the motricity, which falls back to 0, the intelligence falls back to a
            // divisor of 1 and keeps the multiplied sum.
            krREPORT(krERR_WARNING, "phenotype: body size %g gives no intelligence divisor, 1 used", size);
            P.m_Intelligence = Trunc(static_cast<double>(K.m_IntelligenceMultiplier) * intelligenceSum);
        }
    }
    // Adding half the divider rounds to the nearest step instead of down: with height 130 and
    // divider 50, (130 + 25) / 50 gives 3, where plain division would give 2.
    P.m_Visibility =
        Divide(static_cast<std::int64_t>(P.m_Height) + K.m_VisibilityDivider / 2, K.m_VisibilityDivider, "visibility");
    P.m_Beauty = beautySum;

    ComputeRarity(G, P);
    ComputeConventionality(partGene, P);

    // 15. Attacks, scaled by the root of their part's scale.
    auto attack = [&](int table, int p, float scale) {
        const std::int32_t value = Cell(m_pPartTables[saGROUP_ATTACK][table], *partGene[p], "attack");
        // The root dampens the effect of size: a part at scale 4 only doubles its attack, so 30
        // becomes 60. A negative scale would give a NaN, which Trunc turns into 0.
        return Trunc(std::sqrt(static_cast<double>(scale)) * value);
    };
    P.m_JawAttack = attack(saATTACK_JAW, saPART_HEAD, P.m_PartScale[saPART_HEAD]);
    P.m_HeadChargeAttack = attack(saATTACK_HEAD_CHARGE, saPART_HEAD, P.m_PartScale[saPART_HEAD]);
    P.m_ArmAttack = attack(saATTACK_ARM, saPART_ARMS, P.m_PartScale[saPART_ARMS]);
    P.m_LegAttack = attack(saATTACK_LEG, saPART_LEGS, P.m_PartScale[saPART_LEGS]);
    P.m_TailAttack = attack(saATTACK_TAIL, saPART_TAIL, P.m_PartScale[saPART_TAIL]);
    // Clears the value just computed from the table. Percentages leave it at 0, but additive leg
    // modifiers and the bounds are applied after this.
    if (P.m_Quadruped)
        P.m_LegAttack = 0;

    // 16. Agility, jump, armor.
    P.m_Agility = agilitySum;
    // This and the jump use the agility before any modifier. ApplyModifiers changes m_Agility
    // without recomputing either of them, so only their own bounds affect them later.
    P.m_EffectiveAgility = Trunc(static_cast<double>(static_cast<float>(agilitySum) * motricity));
    P.m_Jump = Divide(static_cast<std::int64_t>(K.m_JumpPercentage) * P.m_Agility, 100, "jump");
    P.m_Armor = armorSum;

    // 17. Physical bonus on stamina, from the unscaled limb weights.
    const std::int64_t limbWeight =
        static_cast<std::int64_t>(Cell(m_pPartTables[saGROUP_WEIGHT][saPART_LEGS], armLeg, "weight")) +
        Cell(m_pPartTables[saGROUP_WEIGHT][saPART_ARMS], armLeg, "weight");
    // Multiplying before dividing keeps the fraction: limb weight 30 with a factor of 50 and a
    // weight sum of 300 gives 5, whereas 30 / 300 alone would be 0. The divisor is the scaled
    // weight sum, and a sum of 0 gives a bonus of 0.
    W.m_PhysicalBonus = Divide(limbWeight * K.m_PhysicalBonusOnStamina, weightSum, "physical bonus");
}

// Step 13: the rarity and market value, from the rarity of every allele.
void saSimuGenotypeTranslator::ComputeRarity(const saGenotype& G, saPhenotype& P)
{
    const saTranslatorConstants& K = m_Constants;
    P.m_Rarity = 0;
    std::int64_t marketValue = 0;
    for (int g = 0; g < saGENE_COUNT; ++g) {
        const saGene& gene = G[g];
        const saGeneDescriptor* descriptor = gene.m_pDescriptor;
        if (!descriptor || descriptor->m_AlleleCount == 0)
            continue;
        std::int32_t rarityA = saRARITY_COMMON, rarityB = saRARITY_COMMON;
        // If the lookup for allele A fails, the one for allele B is not made and rarityB stays
        // common.
        if (!descriptor->GetRarity(gene.m_AlleleA, rarityA) || !descriptor->GetRarity(gene.m_AlleleB, rarityB))
            krREPORT(krERR_WARNING, "phenotype: gene %s has no rarity for alleles %d/%d, common used", g_GeneNames[g],
                     gene.m_AlleleA, gene.m_AlleleB);
        // Lower rarity codes add more: codes 2 and 1 contribute 1, and two codes of 2 contribute
        // nothing.
        P.m_Rarity += 4 - rarityA - rarityB;
        marketValue += static_cast<std::int64_t>(K.m_AllelePrice[rarityA]) + K.m_AllelePrice[rarityB];
    }
    // Prices from the constants file may add up beyond the int32 range:
    // the market value is capped at its largest value.
    P.m_MarketValue = Sat(marketValue);
    // The comparison is made in 64 bits, so it differs exactly when Sat has cut the sum.
    if (P.m_MarketValue != marketValue)
        krREPORT(krERR_WARNING, "phenotype: market value %lld capped to %d", static_cast<long long>(marketValue),
                 P.m_MarketValue);
}

// Step 14: conventionality, from homogeneous limbs and few distinct alleles.
void saSimuGenotypeTranslator::ComputeConventionality(const saGene* const* partGene, saPhenotype& P)
{
    const saTranslatorConstants& K = m_Constants;
    std::int32_t homozygous = 0;
    // Sized for the worst case, in which both alleles of each part are different.
    std::int32_t alleles[2 * saPART_COUNT];
    int distinct = 0;
    for (int p = 0; p < saPART_COUNT; ++p) {
        const saGene& gene = *partGene[p];
        // Arms and legs point to the same gene, so a homozygous ArmLeg gene counts twice.
        if (gene.m_AlleleA == gene.m_AlleleB)
            ++homozygous;
        for (std::int32_t allele : {gene.m_AlleleA, gene.m_AlleleB}) {
            // Alleles are compared by number alone, across genes: allele 3 of the head and allele
            // 3 of the tail count as one.
            bool seen = false;
            for (int i = 0; i < distinct; ++i)
                seen = seen || alleles[i] == allele;
            if (!seen)
                alleles[distinct++] = allele;
        }
    }
    const std::int64_t homogeneity = static_cast<std::int64_t>(homozygous) * K.m_ConventionalLimbHomogeneityFactor;
    // The disparity factor divides as an unsigned value.
    const std::int32_t disparity = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(K.m_ConventionalLimbDisparityFactor) / static_cast<std::uint32_t>(distinct));
    // At least one allele is always recorded, so the divisor is never 0. With factors 10 for
    // homogeneity and 60 for disparity, three homozygous parts and four distinct alleles give 30 +
    // 60 / 4 = 45.
    P.m_Conventionality = Sat(disparity + homogeneity);
}

// Step 18: the decorations of the head, body and tail.
void saSimuGenotypeTranslator::ComputeDecorations(const PhenotypeWork& W, saPhenotype& P) const
{
    const saGenotype& G = W.m_Genotype;

    // 18. Decorations.
    static const int kLayoutGene[3] = {saGENE_HDDI, saGENE_BDDI, saGENE_TDDI};
    static const int kKindGene[3] = {saGENE_HDTY, saGENE_BDTY, saGENE_TDTY};
    for (int k = 0; k < 3; ++k) {
        // The layout gene chooses which slots are filled and with which column; the kind gene
        // chooses the row those columns are read from. Each group has its own pair of genes and
        // tables.
        const std::int32_t layout = Cell(m_pGeneTables[kLayoutGene[k]], G[kLayoutGene[k]], g_GeneNames[kLayoutGene[k]]);
        const std::int32_t kind = Cell(m_pGeneTables[kKindGene[k]], G[kKindGene[k]], g_GeneNames[kKindGene[k]]);
        const saDummiesTable* layouts = m_pLayout[k];
        const saDummiesTable* kinds = m_pKind[k];
        const bool hasLayout = layouts && layouts->HasRow(layout);
        if (!hasLayout)
            krREPORT(krERR_WARNING, "phenotype: decoration layout %d of group %d is not in its table", layout, k);
        for (int j = 0; j < 6; ++j) {
            // Group k owns slots 6k to 6k + 5, so the tail group fills 12 to 17. The slot is
            // cleared first because the skips below leave it without a value.
            std::int32_t& slot = P.m_Decorations[6 * k + j];
            slot = 0;
            const std::int32_t x = hasLayout ? (*layouts)[static_cast<std::uint32_t>(layout)][j] : 0;
            if (x == 0)
                continue;
            // The layout value is a one-based column of the kind row: 3 reads column 2. Zero was
            // already taken as an empty slot, so anything else outside 1 to 5 is reported and the
            // slot stays 0.
            if (kinds && kinds->HasRow(kind) && x >= 1 && x <= 5)
                slot = (*kinds)[static_cast<std::uint32_t>(kind)][x - 1];
            else
                krREPORT(krERR_WARNING, "phenotype: decoration kind %d/%d of group %d is not in its table", kind, x, k);
        }
    }
    // Slots 18 to 22 repeat earlier slots that kSlotPart assigns to the same body part.
    // ApplyModifiers walks all slots, so the modifiers of a repeated decoration count twice.
    P.m_Decorations[18] = P.m_Decorations[5];
    P.m_Decorations[19] = P.m_Decorations[10];
    P.m_Decorations[20] = P.m_Decorations[11];
    P.m_Decorations[21] = P.m_Decorations[16];
    P.m_Decorations[22] = P.m_Decorations[17];
}

// Steps 19 to 25: the modifiers of the decorations, the skin and the trait,
// applied as percentages, then added.
void saSimuGenotypeTranslator::ApplyModifiers(const PhenotypeWork& W, saPhenotype& P)
{
    const saGenotype& G = W.m_Genotype;
    const float trunk = W.m_Trunk;

    // 19. Working accumulators.
    for (int m = 0; m < saMODIFIER_COUNT; ++m) {
        // The accumulators are members and keep the values of the previous computation, so they
        // must be reset here. For the same reason two computations must not overlap on one
        // translator.
        m_AddSums[m] = 0.0f;
        m_Percentages[m] = 100;
    }

    // 20. Decoration modifiers, weighted by the part's width.
    for (int s = 0; s < saDECORATION_SLOT_COUNT; ++s) {
        const std::int32_t n = P.m_Decorations[s];
        if (n == 0)
            continue;
        const int p = kSlotPart[s];
        // A decoration must be present in both lists or it is skipped entirely, unlike the skin
        // and trait, for which ApplyEntry accepts either half.
        const bool known = n > 0 && static_cast<std::size_t>(n) < m_DecorationAdd.size() &&
                           static_cast<std::size_t>(n) < m_DecorationPercent.size();
        if (!known) {
            krREPORT(krERR_WARNING, "phenotype: decoration %d has no modifier entry", n);
            continue;
        }
        float ratio = 1.0f;
        // Compares the scaled width with the reference: a part 30 wide against a reference of 20
        // gives 1.5, so an additive entry of 4 counts as 6.
        if (m_ReferenceWidth[p] != 0)
            ratio = static_cast<float>(P.m_PartWidth[p]) / static_cast<float>(m_ReferenceWidth[p]);
        else
            krREPORT(krERR_WARNING, "phenotype: reference width of part %d is 0, ratio 1 used", p);
        const IntList& add = m_DecorationAdd[static_cast<std::size_t>(n)];
        const IntList& percent = m_DecorationPercent[static_cast<std::size_t>(n)];
        for (int m = 0; m < saMODIFIER_COUNT; ++m) {
            // The entries from jaw to tail are attacks, and a decoration affects only the attack
            // of the part it sits on. The trunk has none, and no part maps to the jaw entry, so
            // decorations leave the jaw attack alone.
            const bool applies = m <= kModAgility || m >= kModArmor || m == kPartEntry[p];
            if (!applies)
                continue;
            m_AddSums[m] += static_cast<float>(add[static_cast<std::size_t>(m)]) * ratio;
            // The percentage is not weighted by the width ratio; only the additive entry above is.
            m_Percentages[m] =
                Sat(static_cast<std::int64_t>(m_Percentages[m]) + percent[static_cast<std::size_t>(m)] - 100);
        }
    }

    // 21. Diet values.
    for (std::int32_t& v : P.m_DietValues)
        v = P.m_Diet == 1 ? 14 : 2;

    // 22-23. Skin and trait.
    float lengthRatio = 1.0f;
    if (m_ReferenceLength != 0)
        lengthRatio = trunk / static_cast<float>(m_ReferenceLength);
    else
        krREPORT(krERR_WARNING, "phenotype: reference length is 0, ratio 1 used");
    // A type and subtype pair missing from the map yields number 0, and entry 0 is then applied
    // like any other.
    P.m_SkinNumber = MapValue(m_SkinMap, Cell(m_pGeneTables[saGENE_SKNTYP], G[saGENE_SKNTYP], "SknTyp"),
                              Cell(m_pGeneTables[saGENE_SKNSUB], G[saGENE_SKNSUB], "SknSub"), "skin");
    ApplyEntry(m_SkinAdd, m_SkinPercent, P.m_SkinNumber, lengthRatio, "skin");
    P.m_TraitNumber = MapValue(m_TraitMap, Cell(m_pGeneTables[saGENE_CARTYP], G[saGENE_CARTYP], "CarTyp"),
                               Cell(m_pGeneTables[saGENE_CARSUB], G[saGENE_CARSUB], "CarSub"), "trait");
    ApplyEntry(m_TraitAdd, m_TraitPercent, P.m_TraitNumber, lengthRatio, "trait");

    // 24-25. Percentage step, then additive step.
    std::int32_t* const intAttribute[saMODIFIER_COUNT] = {
        &P.m_Weight,    nullptr,         nullptr,        &P.m_Perception,       &P.m_Intelligence,
        &P.m_Beauty,    &P.m_Agility,    &P.m_JawAttack, &P.m_HeadChargeAttack, &P.m_ArmAttack,
        &P.m_LegAttack, &P.m_TailAttack, &P.m_Armor,     &P.m_Aggressivity,     &P.m_Stamina,
        &P.m_Courage,   &P.m_Visibility, nullptr};
    // Percentages come before additions, so the additions are not scaled: 40 at 150 percent plus 5
    // gives 65, not 67. Null entries have no integer attribute; the speeds and the conventionality
    // are handled separately below.
    for (int m = 0; m < saMODIFIER_COUNT; ++m)
        if (intAttribute[m])
            *intAttribute[m] = Percent(m_Percentages[m], *intAttribute[m]);
    {
        const float factor = static_cast<float>(m_Percentages[kModSpeed]) * kPercent;
        P.m_WalkingSpeed *= factor;
        P.m_RunningSpeed *= factor;
    }
    // Conventionality runs the other way: it is divided by its percentage, so 40 at 200 percent
    // becomes 20, and its additive sum is subtracted further down.
    P.m_Conventionality = Divide(static_cast<std::int64_t>(P.m_Conventionality) * 100,
                                 m_Percentages[kModConventionality], "conventionality");
    // The sum is truncated once, after all contributions are in, so fractions from several
    // decorations can add up to a whole point.
    for (int m = 0; m < saMODIFIER_COUNT; ++m)
        if (intAttribute[m])
            *intAttribute[m] = Sat(static_cast<std::int64_t>(*intAttribute[m]) + Trunc(m_AddSums[m]));
    // Speed additions are stored in hundredths: a sum of 250 adds 2.5.
    P.m_WalkingSpeed += m_AddSums[kModSpeed] * kPercent;
    P.m_RunningSpeed += m_AddSums[kModSpeed] * kPercent;
    P.m_Conventionality = Sat(static_cast<std::int64_t>(P.m_Conventionality) - Trunc(m_AddSums[kModConventionality]));
}

// Step 26: the translator's bounds.
void saSimuGenotypeTranslator::ApplyBounds(saPhenotype& P) const
{
    // 26. Bounds.
    {
        const saPhenotypeBounds& lo = m_LowerBounds;
        const saPhenotypeBounds& hi = m_UpperBounds;
        // Pairs each attribute with its index in the two bound lists. An integer attribute that is
        // to be limited must be listed here, and the loop below then treats it like the rest.
        struct {
            int field;
            std::int32_t* value;
        } const bounded[] = {
            {saBOUND_WEIGHT, &P.m_Weight},
            {saBOUND_JUMP, &P.m_Jump},
            {saBOUND_PERCEPTION, &P.m_Perception},
            {saBOUND_INTELLIGENCE, &P.m_Intelligence},
            {saBOUND_BEAUTY, &P.m_Beauty},
            {saBOUND_AGILITY, &P.m_Agility},
            {saBOUND_JAW_ATTACK, &P.m_JawAttack},
            {saBOUND_HEAD_CHARGE_ATTACK, &P.m_HeadChargeAttack},
            {saBOUND_ARM_ATTACK, &P.m_ArmAttack},
            {saBOUND_LEG_ATTACK, &P.m_LegAttack},
            {saBOUND_TAIL_ATTACK, &P.m_TailAttack},
            {saBOUND_EFFECTIVE_AGILITY, &P.m_EffectiveAgility},
            {saBOUND_ARMOR, &P.m_Armor},
            {saBOUND_AGGRESSIVITY, &P.m_Aggressivity},
            {saBOUND_STAMINA, &P.m_Stamina},
            {saBOUND_COURAGE, &P.m_Courage},
            {saBOUND_VISIBILITY, &P.m_Visibility},
            {saBOUND_CONVENTIONALITY, &P.m_Conventionality},
        };
        for (const auto& b : bounded)
            Bound(*b.value, lo.m_Values[b.field], hi.m_Values[b.field]);
        // Both speeds share one pair of limits, so a running speed of 0 is raised if the lower
        // limit is positive.
        Bound(P.m_WalkingSpeed, lo.m_Speed, hi.m_Speed);
        Bound(P.m_RunningSpeed, lo.m_Speed, hi.m_Speed);
    }
}

// Steps 27 to 32: derived values, perception deficit, food, the action table
// and the size action factor.
void saSimuGenotypeTranslator::ComputeDerived(const PhenotypeWork& W, saPhenotype& P)
{
    const saTranslatorConstants& K = m_Constants;
    const float trunk = W.m_Trunk;

    // 27. Derived values.
    const float size = static_cast<float>(P.m_Height) * static_cast<float>(P.m_Width) * static_cast<float>(P.m_Length);
    // Half the cube root of the volume plus the square root of the weight. For 200 x 100 x 50 the
    // root is about 100, so the size gives 50; a weight of 400 adds 20, for 70 hit points.
    P.m_HitPoints = static_cast<std::int16_t>(
        Trunc(0.5 * std::pow(static_cast<double>(size), kThird) + std::sqrt(static_cast<double>(P.m_Weight))));
    // The square leaves the int32 range from a visibility of 46341 upward, hence the 64-bit
    // product and the saturation.
    P.m_VisibilitySquared = Sat(static_cast<std::int64_t>(P.m_Visibility) * P.m_Visibility);
    // Multiplies the visibility divider back in and divides by the danger divider instead:
    // visibility 3 with dividers 50 and 30 gives 5.
    P.m_DangerVisibility = Divide(static_cast<std::int64_t>(P.m_Visibility) * K.m_VisibilityDivider,
                                  K.m_DangerVisibilityDivider, "danger visibility");
    P.m_Attack = Sat(static_cast<std::int64_t>(P.m_JawAttack) + P.m_HeadChargeAttack + P.m_ArmAttack + P.m_LegAttack +
                     P.m_TailAttack);
    // The attack is a sum of five values, so dividing by 6 gives the mean of those five and the
    // aggressivity: 60 and a total attack of 120 give 30.
    P.m_Danger = Sat((static_cast<std::int64_t>(P.m_Aggressivity) + P.m_Attack) / 6);
    // The added 1 keeps a small creature regenerating when the quotient truncates to 0. With 70
    // hit points, stamina 20 and a divider of 500, the quotient is 2 and the result 3.
    P.m_Regeneration = static_cast<std::int16_t>(
        static_cast<std::int64_t>(
            Divide(static_cast<std::int64_t>(P.m_HitPoints) * P.m_Stamina, K.m_RegenerationDivider, "regeneration")) +
        1);
    // Kept apart from m_Stamina, which stays without the bonus and is what the regeneration above
    // uses.
    P.m_StaminaWithBonus = static_cast<float>(static_cast<std::int64_t>(P.m_Stamina) + W.m_PhysicalBonus);
    P.m_ViolenceRate = static_cast<float>(P.m_Aggressivity) * K.m_ViolenceEvolutionRate * kPercent;

    // 28. Perception deficit.
    if (K.m_MaxPerception != 0) {
        float t = 2.0f * static_cast<float>(static_cast<std::int64_t>(K.m_MaxPerception) - P.m_Perception) /
                  static_cast<float>(K.m_MaxPerception);
        // Without this clamp, squaring would turn a perception above the maximum into a positive
        // deficit. Below it the deficit grows quadratically: three quarters of the maximum gives
        // 25, half gives 100 and zero gives 400.
        if (t < 0.0f)
            t = 0.0f;
        P.m_PerceptionDeficit = Trunc(static_cast<double>(t * t * 100.0f));
    } else {
        P.m_PerceptionDeficit = 0;
    }

    // 29. Food.
    P.m_WeightReal = static_cast<float>(P.m_Weight);
    P.m_FoodConsumption = P.m_WeightReal * K.m_FoodConsumptionRate * kPercent;

    // 30. Food choice: the last candidate whose amount is below the weight.
    const int firstCandidate = P.m_Diet == 1 ? 5 : 0;
    // Diet 1, a table value of 2 before the decrement in ComputeBody, uses candidates 5 to 9; any
    // other diet uses 0 to 4. The first candidate with one portion remains if the list is absent
    // or nothing fits.
    P.m_FoodSourceIndex = firstCandidate;
    P.m_FoodPortions = 1;
    if (g_pFoodSourceList) {
        for (int i = firstCandidate; i < firstCandidate + 5 && i < g_pFoodSourceList->size(); ++i) {
            const pwdFoodSourceRecord* record = (*g_pFoodSourceList)[i];
            if (!record)
                continue;
            const float amount = record->m_Data.m_Nutrition * record->m_Data.m_MaxQuantity;
            // Later matches overwrite earlier ones, so the list order decides, not the closest
            // amount. Requiring a positive amount also protects the division below.
            if (amount > 0.0f && amount < P.m_WeightReal) {
                P.m_FoodSourceIndex = i;
                // Adding 0.5 rounds to the nearest portion: a weight of 100 with an amount of 40
                // gives 2.5 + 0.5, hence 3.
                P.m_FoodPortions = Trunc(static_cast<double>(P.m_WeightReal / amount + 0.5f));
            }
        }
    }

    // 31. Action table of the body family.
    if (P.m_BodyFamily >= 0 && static_cast<std::size_t>(P.m_BodyFamily) < m_ActionTables.size()) {
        // The phenotype only borrows this table from the translator, so the pointer is valid only
        // while m_ActionTables stays in place.
        P.m_pActionTable = &m_ActionTables[static_cast<std::size_t>(P.m_BodyFamily)];
    } else {
        krREPORT(krERR_WARNING, "phenotype: body family %d has no action table", P.m_BodyFamily);
        P.m_pActionTable = nullptr;
    }

    // 32. Size action factor.
    P.m_SizeActionFactor = 0.0f;
    if (P.m_pActionTable && m_pGeneralBlock) {
        // The jump's forward value is a percentage of the trunk length: trunk 200 and forward 150
        // give a divisor of 300. With a block value of 600 the factor is then 2.
        const float divisor = trunk * P.m_pActionTable->m_Move[saACTION_LJUMPOK].m_Forward * kPercent;
        if (divisor != 0.0f)
            P.m_SizeActionFactor = m_pGeneralBlock[P.m_SizeCategory] / divisor;
        else
            krREPORT(krERR_WARNING, "phenotype: trunk length or jump stride 0, no size action factor");
    }
}

void saSimuGenotypeTranslator::ComputeAppeal(const saGenotype&, const saPhenotype& P, saVisitorAppeal& appeal) const
{
    const saTranslatorConstants& K = m_Constants;
    // Done before any score is set, because the spectacular score is written only when a maximum
    // size is configured.
    appeal.Reset(0.0f);
    appeal.m_Scores[saNEED_CUTE] = static_cast<float>(P.m_Beauty) * K.m_CuteNeedBeautyFactor;
    // The jaw attack is taken out of the combined attack because it has its own factor: with a
    // total of 120 and a jaw attack of 50, the combined factor applies to 70. This relies on
    // m_Attack having been set by ComputeDerived.
    appeal.m_Scores[saNEED_DANGER] = static_cast<float>(P.m_Attack - P.m_JawAttack) * K.m_DangerCombinedAttackFactor +
                                     static_cast<float>(P.m_Aggressivity) * K.m_DangerAggressivityFactor +
                                     static_cast<float>(P.m_JawAttack) * K.m_DangerJawFactor;
    if (K.m_MaxDinosaurSize != 0.0f) {
        const float size =
            static_cast<float>(P.m_Height) * static_cast<float>(P.m_Width) * static_cast<float>(P.m_Length);
        // Uses the same cube root of the volume as the hit points, expressed relative to the
        // configured maximum size.
        appeal.m_Scores[saNEED_SPECTACULAR] = static_cast<float>(std::pow(static_cast<double>(size), kThird) *
                                                                 K.m_SpectacularNeedSizeFactor / K.m_MaxDinosaurSize);
    }
    appeal.m_Scores[saNEED_CONVENTIONAL] = static_cast<float>(P.m_Conventionality) * K.m_ConventionalNeedFactor;
    // Aggressivity above 100 makes the first term change sign, so it then works against the score
    // if the factor is positive.
    appeal.m_Scores[saNEED_TAMING] = static_cast<float>(100 - P.m_Aggressivity) * K.m_TamingNeedAgressivityFactor +
                                     static_cast<float>(P.m_Intelligence) * K.m_TamingNeedIntelligenceFactor;
}
