// Support of the genetics tests: the memory manager and error registry for
// each test, a scratch folder, a memory stream, and a builder of small
// genetics data sets (dictionary, constants, action tables, proportions)
// whose phenotypes can be worked out by hand.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "core/krStream.h"
#include "support/DebugCapture.h"
#include "support/EngineTest.h"

class saGeneticsTest : public EngineTest {
protected:
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = Scratch() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    static std::size_t Count(const std::string& text, const std::string& what)
    {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

// A stream over bytes in memory.
class saMemoryStream : public krStream {
public:
    std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override
    {
        const auto* p = static_cast<const std::uint8_t*>(buffer);
        m_Data.insert(m_Data.end(), p, p + size * count);
        return count;
    }
    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override
    {
        std::size_t done = 0;
        while (done < count && m_Position + size <= m_Data.size()) {
            std::memcpy(static_cast<std::uint8_t*>(buffer) + done * size, m_Data.data() + m_Position, size);
            m_Position += size;
            ++done;
        }
        return done;
    }
    int Seek(long offset, int origin) override
    {
        const long base = origin == 0   ? 0
                          : origin == 1 ? static_cast<long>(m_Position)
                                        : static_cast<long>(m_Data.size());
        m_Position = static_cast<std::size_t>(base + offset);
        return 0;
    }
    int Printf(const char*, ...) override { return 0; }

    void PutI32(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_Data.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    }

    std::vector<std::uint8_t> m_Data;
    std::size_t m_Position = 0;
};

// Little-endian byte builder for the binary tables.
struct saBytes {
    std::string data;
    saBytes& I32(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    saBytes& F32(float f)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return I32(static_cast<std::int32_t>(bits));
    }
};

// A two-allele genetics data set. Allele 0 is a quadruped of family 0,
// allele 1 a biped of family 2; both share their body dimensions, so every
// part scale is exactly 1 and the phenotype follows the tables directly.
struct saGeneticsFixture {
    // Part values of allele 0, per group (length, width, height, weight,
    // perception, intelligence, beauty, armor, motricity, attack, agility)
    // and body part (head, arms, legs, trunk, tail). The attack group's
    // tables are jaw, arm, leg, head charge, tail.
    int parts[11][5] = {
        {25, 10, 10, 100, 50}, {10, 8, 12, 40, 6},  {30, 25, 50, 40, 10}, {100, 200, 300, 1000, 400},
        {10, 0, 0, 5, 0},      {8, 0, 0, 0, 0},     {5, 5, 5, 5, 5},      {1, 2, 3, 4, 5},
        {0, 20, 40, 0, 4},     {30, 10, 20, 8, 12}, {10, 10, 10, 10, 10},
    };
    // The weight of each part of a homozygous allele 1.
    int weight1 = 1000;
    // Dominance of allele B = 1 over A = 0, and of B = 0 over A = 1 (ArmLeg).
    int dominance10 = 50;
    int dominance01 = 50;
    int sizeCategory1MaxLength = 175;
    std::string extraConstants;
    // The species' size factors: allele 0 and allele 1.
    std::string speciesSizeFactors = "Species0 = 0.25\nSpecies1 = 0.75\n";

    static std::string Row(const std::vector<int>& v)
    {
        std::string s;
        for (int x : v)
            s += (s.empty() ? "" : " ") + std::to_string(x);
        return s;
    }
    // A 2 x 2 table given as {B0A0, B0A1, B1A0, B1A1}, with label lines.
    static void Square(std::ostringstream& out, const int (&cells)[4])
    {
        out << "2\nlabel zero\nlabel one\n"
            << cells[0] << " " << cells[1] << "\n"
            << cells[2] << " " << cells[3] << "\n";
    }
    static void ListOfLists(std::ostringstream& out, const std::vector<std::vector<int>>& entries)
    {
        out << entries.size() << "\n";
        for (const auto& e : entries) {
            out << e.size() << "\n";
            for (int v : e)
                out << v << "\n";
        }
    }

    std::string Dictionary() const
    {
        std::ostringstream out;
        out << "// fixture dictionary\n";
        // Gene tables, in gene order; rarity: allele 0 common, allele 1 rare.
        const int tables[18][4] = {
            {0, 0, 1, 1},     {0, 0, 1, 1},     {0, 0, 1, 1}, {0, 0, 1, 1}, // body genes: not read
            {0, 0, 0, 0},     {0, 0, 0, 0},                                 // HDDi, HDTy
            {1, 1, 1, 0},     {1, 1, 1, 1},                                 // BDDi (allele 1 twice: none), BDTy
            {0, 0, 0, 0},     {0, 0, 0, 0},                                 // TDDi, TDTy
            {0, 0, 0, 1},     {0, 0, 0, 1},                                 // SknTyp, SknSub
            {0, 0, 0, 0},     {0, 0, 0, 0},                                 // CarTyp, CarSub
            {1, 2, 2, 2},                                                   // Diet: allele 1 carnivore
            {40, 60, 70, 80},                                               // Agre: B0A1 60, B1A0 70
            {50, 50, 50, 50}, {30, 30, 30, 30},                             // Stam, Cour
        };
        for (const auto& t : tables) {
            Square(out, t);
            out << "2\n3   // common\n1   // rare\n";
        }
        // Dominance: Head, ArmLeg, Body, Tail.
        for (int k = 0; k < 4; ++k) {
            const int cells[4] = {50, k == 1 ? dominance01 : 50, k == 1 ? dominance10 : 50, 50};
            Square(out, cells);
        }
        // Part tables: the same values for both alleles, but the weights of a
        // homozygous allele 1.
        for (int g = 0; g < 11; ++g) {
            for (int p = 0; p < 5; ++p) {
                const int v = parts[g][p];
                const int cells[4] = {v, v, v, g == 3 ? weight1 : v};
                Square(out, cells);
            }
        }
        // Decoration layouts: head, trunk, tail (6 columns); row 1 of the
        // trunk fills slot 6 from the kind's first column.
        out << "1\n0 0 0 0 0 0\n";
        out << "2\n0 0 0 0 0 0\n1 0 0 0 0 0\n";
        out << "1\n0 0 0 0 0 0\n";
        // Decoration kinds (5 columns).
        out << "1\n0 0 0 0 0\n";
        out << "2\n0 0 0 0 0\n1 0 0 0 0\n";
        out << "1\n0 0 0 0 0\n";
        // Decoration 1: weight +10, beauty +3, jaw +5 (not a trunk entry),
        // armor +2; weight 110 %.
        ListOfLists(out, {std::vector<int>(18, 0), {10, 0, 0, 0, 0, 3, 0, 5, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}});
        std::vector<int> decorationPercent(18, 100);
        decorationPercent[0] = 110;
        ListOfLists(out, {std::vector<int>(18, 100), decorationPercent});
        // Reference widths: head, arms, legs, trunk, tail.
        out << "10\n8\n12\n20\n6\n";
        // Skin map: [0][0] = 1, [1][1] = 0.
        ListOfLists(out, {{1, 0}, {0, 0}});
        out << "200\n"; // reference length
        // Skin 1: weight +50 (x trunk / reference length), beauty +2;
        // agility 120 %.
        ListOfLists(out, {std::vector<int>(18, 0), {50, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
        std::vector<int> skinPercent(18, 100);
        skinPercent[6] = 120;
        ListOfLists(out, {std::vector<int>(18, 100), skinPercent});
        // Trait map [0][0] = 0, neutral.
        ListOfLists(out, {{0}});
        ListOfLists(out, {std::vector<int>(18, 0)});
        ListOfLists(out, {std::vector<int>(18, 100)});
        // Lower bounds: lines 0-14 give fields 0-14, lines 15-19 fields 17,
        // 18, 19, 21, 22.
        out << "1\n7\n0.25\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n"
            << "1\n2\n35\n3\n4\n";
        // Upper bounds: jaw attack at most 25.
        out << "100000\n0\n50.5\n1000\n1000\n1000\n1000\n1000\n25\n1000\n1000\n1000\n1000\n1000\n1000\n"
            << "1000\n1000\n1000\n1000\n1000\n";
        // Families: allele 0 quadruped family 0, allele 1 biped family 2.
        out << "2\n0\n2\n";
        return out.str();
    }

    std::string Constants() const
    {
        std::ostringstream out;
        out << "[SIMU_CONSTANTS]\n"
            << "MaxQuadrupedRange = 150\nMinHeightForHeavyBiped = 400\nMinWeightForHeavyBiped = 1500\n"
            << "SizeCategory1MaxLength = " << sizeCategory1MaxLength << "\n"
            << "SizeCategory2MaxLength = 300\nSizeCategory3MaxLength = 1000\nSizeCategory4MaxLength = 3000\n"
            << "SizeCategory1Radius = 1\nSizeCategory2Radius = 2\nSizeCategory3Radius = 3\nSizeCategory4Radius = 4\n"
            << "FoodConsumptionRate = 1.0\nViolenceEvolutionRate = 1.0\n"
            << "WalkingSpeedCoef = 0.01\nRunningSpeedCoef = 0.04\nMinMotricityToRun = 1.0\n"
            << "JumpPercentage = 50\nPerceptionHeightPercentage = 10\nVisibilityDivider = 10\n"
            << "DangerVisibilityDivider = 40\nIntelligenceMultiplier = 4\nHitPointsDivider = 10\n"
            << "RegenerationDivider = 100\nPhysicalBonusOnStamina = 100\n"
            << "ConventionalLimbDisparityFactor = 60\nConventionalLimbHomogeneityFactor = 10\n"
            << "ConventionalNeedFactor = 0.5\nDangerJawFactor = 1.0\nDangerCombinedAttackFactor = 0.5\n"
            << "DangerAggressivityFactor = 0.25\nCuteNeedBeautyFactor = 2.0\nTamingNeedIntelligenceFactor = 1.0\n"
            << "TamingNeedAgressivityFactor = 0.25\nSpectacularNeedSizeFactor = 10.0\nMaxDinosaurSize = 100.0\n"
            << "RareAlleleMarketPrice = 1000\nUncommonAlleleMarketPrice = 400\nCommonAlleleMarketPrice = 100\n"
            << "MotricityPower = 0.5\nIntelligencePower = 0.0\nMaxPerception = 50\n"
            << extraConstants << "[SPECIES_SIZE_FACTORS]\n"
            << speciesSizeFactors;
        return out.str();
    }

    // Four action tables (families 0-3); every duration 2 s, LJumpOK's forward
    // factor 50.
    static std::string Actions()
    {
        saBytes b;
        b.I32(4);
        for (int t = 0; t < 4; ++t) {
            b.I32(30 + t).I32(10 + t).I32(20 + t); // h2, h0, h1
            for (int a = 0; a < 51; ++a)
                b.F32(a == 37 ? 50.0f : 10.0f).F32(0.0f);
            for (int a = 0; a < 51; ++a)
                b.F32(1.0f);
            for (int a = 0; a < 51 * 5; ++a)
                b.F32(0.5f);
            for (int a = 0; a < 51; ++a)
                b.F32(2.0f);
        }
        return b.data;
    }

    // Both alleles: head 25/100, arm 25/100, leg 50/100, tail 50/100.
    static std::string Proportions()
    {
        saBytes b;
        b.I32(2);
        for (int k = 0; k < 2; ++k)
            b.F32(0.25f).F32(0.25f).F32(0.5f).F32(1.0f).F32(0.5f);
        return b.data;
    }
};
