/*
 * Moves a genotype's allele pairs between text files, binary streams and other genotypes. Genes
 * point into one static descriptor array, so rarities and names filled in there show through all
 * genotypes at once. Binary values pass through ReadValue and WriteValue, which fix the byte
 * order; Load picks one of three layouts by stream version, while Save writes only the plain
 * layout of all pairs.
 */
#include "SIMU/Src/SimuActor/saGenotype.h"

#include <cstring>

#include "SIMU/Src/SimuActor/saTextLines.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "core/krStream.h"
#include "core/krString.h"

// The order must match saGeneIndex, since a name is found by its gene index.
const char* const g_GeneNames[saGENE_COUNT] = {
    "Head", "ArmLeg", "Body",   "Tail",   "HDDi",   "HDTy", "BDDi", "BDTy", "TDDi",
    "TDTy", "SknTyp", "SknSub", "CarTyp", "CarSub", "Diet", "Agre", "Stam", "Cour",
};

namespace {

saGeneDescriptor s_Descriptors[saGENE_COUNT];

// Assembles the value low byte first, whatever the host's byte order: bytes 2C 01 00 00 give 300.
// The target is assigned only after all four bytes arrived, so a short stream leaves it unchanged.
bool ReadValue(krStream& stream, std::int32_t& value)
{
    std::uint8_t bytes[4];
    if (stream.Read(bytes, 4, 1) != 1)
        return false;
    value = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
        (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24));
    return true;
}

void WriteValue(krStream& stream, std::int32_t value)
{
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    stream.Write(bytes, 4, 1);
}

void ReadPairs(krStream& stream, saGene* genes, int first, int count)
{
    for (int g = first; g < first + count; ++g) {
        ReadValue(stream, genes[g].m_AlleleA);
        ReadValue(stream, genes[g].m_AlleleB);
    }
}

// Reads and discards values of older layouts, so that the next pair is read from its right place.
void DropValues(krStream& stream, int count)
{
    std::int32_t dropped = 0;
    for (int i = 0; i < count; ++i)
        ReadValue(stream, dropped);
}

} // namespace

saGeneDescriptor* saGeneDescriptor::Get(int gene)
{
    return gene >= 0 && gene < saGENE_COUNT ? &s_Descriptors[gene] : nullptr;
}

void saGeneDescriptor::ResetAll()
{
    // Clears the descriptors in place; pointers held by existing genes stay valid.
    for (saGeneDescriptor& d : s_Descriptors) {
        d.m_AlleleCount = 0;
        d.m_Rarity.clear();
        d.m_Name[0] = 0;
    }
}

void saGeneDescriptor::SetName(const char* name)
{
    // strncpy writes no terminator when it fills its limit, so the last byte is set by hand; names
    // are cut to 15 characters.
    std::strncpy(m_Name, name ? name : "", sizeof(m_Name) - 1);
    m_Name[sizeof(m_Name) - 1] = 0;
}

bool saGeneDescriptor::GetRarity(std::int32_t allele, std::int32_t& rarity) const
{
    if (allele < 0 || static_cast<std::size_t>(allele) >= m_Rarity.size())
        return false;
    rarity = m_Rarity[static_cast<std::size_t>(allele)];
    return true;
}

saGenotype::saGenotype()
{
    for (int g = 0; g < saGENE_COUNT; ++g)
        m_Genes[g].m_pDescriptor = &s_Descriptors[g];
}

void saGenotype::Copy(const saGenotype& source)
{
    for (int g = 0; g < saGENE_COUNT; ++g)
        m_Genes[g] = source.m_Genes[g];
}

bool saGenotype::IsSameAs(const saGenotype& other) const
{
    for (int g = 0; g < saGENE_COUNT; ++g) {
        const saGene& a = m_Genes[g];
        const saGene& b = other.m_Genes[g];
        // Order within a pair does not count: {3, 7} equals {7, 3}, but not {3, 3}.
        const bool same = (a.m_AlleleA == b.m_AlleleA && a.m_AlleleB == b.m_AlleleB) ||
                          (a.m_AlleleA == b.m_AlleleB && a.m_AlleleB == b.m_AlleleA);
        if (!same)
            return false;
    }
    return true;
}

void saGenotype::LoadFile(const char* path)
{
    krStringList lines;
    int count = 0;
    if (!saLoadTextLines(path, lines, count))
        return;
    // Line 0 holds one integer that is not used; each following line holds
    // the two alleles of the next gene. The reader keeps the last value it
    // read, which a line without a number leaves in place.
    std::int32_t value = 0;
    for (int k = 1; k < count; ++k) {
        const int gene = k - 1;
        if (gene >= saGENE_COUNT) {
            krREPORT(krERR_WARNING, "%s: %d gene lines, only %d genes: the rest is ignored", path, count - 1,
                     saGENE_COUNT);
            break;
        }
        int position = 0;
        bool ok = krString::ReadInt(value, lines[k], position);
        m_Genes[gene].m_AlleleA = value;
        // The read stands before "&& ok" so that it runs even when the first one failed. A line
        // holding only 5 thus gives the pair {5, 5} and a warning.
        ok = krString::ReadInt(value, lines[k], position) && ok;
        m_Genes[gene].m_AlleleB = value;
        if (!ok)
            krREPORT(krERR_WARNING, "%s: gene line %d lacks an allele", path, k);
    }
}

void saGenotype::Load(krStream& stream, std::int32_t version)
{
    if (version >= spSAVE_ALL_GENES) {
        ReadPairs(stream, m_Genes, 0, saGENE_COUNT);
    } else if (version >= spSAVE_PERSONS) {
        // This layout has 38 values: 15 pairs, 2 dropped values, then the last 3 pairs.
        ReadPairs(stream, m_Genes, 0, 15);
        DropValues(stream, 2);
        ReadPairs(stream, m_Genes, 15, 3);
    } else {
        // The oldest layout has 52 values: 32 + 4 + 4 + 12. The trailing 12 are consumed too, so
        // the stream stands behind the genotype for whatever is read next.
        ReadPairs(stream, m_Genes, 0, 16);
        DropValues(stream, 4);
        ReadPairs(stream, m_Genes, 16, 2);
        DropValues(stream, 12);
    }
}

void saGenotype::Save(krStream& stream) const
{
    for (const saGene& g : m_Genes) {
        WriteValue(stream, g.m_AlleleA);
        WriteValue(stream, g.m_AlleleB);
    }
}
