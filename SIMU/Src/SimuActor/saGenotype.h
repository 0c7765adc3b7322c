// The genotype of a dinosaur: eighteen genes, each a pair of alleles, and the
// gene descriptors shared by every genotype of the process.
#pragma once
#include <cstdint>
#include <vector>

class krStream;

// Gene indices, in the fixed order every table of the genetics uses.
enum saGeneIndex {
    saGENE_HEAD = 0,
    saGENE_ARMLEG,
    saGENE_BODY,
    saGENE_TAIL,
    saGENE_HDDI,
    saGENE_HDTY,
    saGENE_BDDI,
    saGENE_BDTY,
    saGENE_TDDI,
    saGENE_TDTY,
    saGENE_SKNTYP,
    saGENE_SKNSUB,
    saGENE_CARTYP,
    saGENE_CARSUB,
    saGENE_DIET,
    saGENE_AGRE,
    saGENE_STAM,
    saGENE_COUR,
    saGENE_COUNT
};

// Rarity of an allele.
enum saAlleleRarity { saRARITY_RARE = 0, saRARITY_UNCOMMON = 1, saRARITY_COMMON = 2 };

// The gene codes, by gene index.
extern const char* const g_GeneNames[saGENE_COUNT];

// Stream version from which the genotype is stored as 18 plain pairs.
constexpr std::int32_t saGENOTYPE_VERSION = 22;

// What is known of one gene: its alleles' rarities and its code. One per gene
// index, filled once by the genotype translator. The descriptors live for the
// whole process, longer than any memory manager, so their storage comes from
// the C++ heap, not from the tracked slots.
struct saGeneDescriptor {
    std::uint32_t m_AlleleCount = 0;
    std::vector<std::int32_t> m_Rarity;
    char m_Name[16] = {};

    const char* GetName() const { return m_Name; }
    void SetName(const char* name);
    // The rarity of the allele; false for an allele the list does not hold.
    bool GetRarity(std::int32_t allele, std::int32_t& rarity) const;

    // The 18 shared descriptors.
    static saGeneDescriptor* Get(int gene);
    // Empties every descriptor (count 0, no rarities, no name).
    static void ResetAll();
};

struct saGene {
    std::int32_t m_AlleleA = 0;
    std::int32_t m_AlleleB = 0;
    saGeneDescriptor* m_pDescriptor = nullptr;
};

class saGenotype {
public:
    // Points every gene at its descriptor; the alleles start at 0.
    saGenotype();

    void Copy(const saGenotype& source);
    // True when every gene holds the same unordered allele pair.
    bool IsSameAs(const saGenotype& other) const;

    // Reads a ".gen" text file into the alleles. Genes without a line keep
    // their alleles; lines beyond the 18th gene are reported and ignored.
    void LoadFile(const char* path);
    // Reads the binary form of the given stream version; values a short
    // stream cannot give stay as they were.
    void Load(krStream& stream, std::int32_t version);
    // Writes the current binary form (18 pairs, 144 bytes).
    void Save(krStream& stream) const;

    saGene& operator[](int gene) { return m_Genes[gene]; }
    const saGene& operator[](int gene) const { return m_Genes[gene]; }
    void Set(int gene, std::int32_t alleleA, std::int32_t alleleB)
    {
        m_Genes[gene].m_AlleleA = alleleA;
        m_Genes[gene].m_AlleleB = alleleB;
    }

private:
    saGene m_Genes[saGENE_COUNT];
};
