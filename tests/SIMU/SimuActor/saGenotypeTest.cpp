/*
 * Checks how a genotype of saGENE_COUNT allele pairs is compared, read from a text file and moved
 * through a binary stream. The tests compare alleles with numbers that encode where each one came
 * from, so a gene read from the wrong place shows up as a wrong value. Text files go through the
 * fixture's scratch folder, with a DebugCapture around the loads whose messages matter. Binary
 * forms go through saMemoryStream, where writes append and a separate position serves the reads.
 */
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "saGeneticsTestSupport.h"

namespace {

using GenotypeTest = saGeneticsTest;

// Gene i gets the pair base + i, base + 100 + i, so the 36 alleles of the 18 genes are all
// different. Filled(500) gives gene 2 the pair 502, 602.
saGenotype Filled(int base)
{
    saGenotype g;
    for (int i = 0; i < saGENE_COUNT; ++i)
        g.Set(i, base + i, base + 100 + i);
    return g;
}

TEST_F(GenotypeTest, GenesPointAtTheirDescriptorsAndCompareAsUnorderedPairs)
{
    saGenotype a = Filled(0);
    for (int i = 0; i < saGENE_COUNT; ++i)
        EXPECT_EQ(a[i].m_pDescriptor, saGeneDescriptor::Get(i));
    saGenotype b;
    b.Copy(a);
    EXPECT_TRUE(a.IsSameAs(b));
    b.Set(3, a[3].m_AlleleB, a[3].m_AlleleA); // swapped within a gene
    b.Set(17, a[17].m_AlleleB, a[17].m_AlleleA);
    EXPECT_TRUE(a.IsSameAs(b));
    // Gene 9 was {9, 109} and becomes {9, 9}: one shared allele is not enough for equality.
    b.Set(9, a[9].m_AlleleA, a[9].m_AlleleA); // another pair
    EXPECT_FALSE(a.IsSameAs(b));
}

TEST_F(GenotypeTest, GenFileWithCommentsBlankLinesAndCrLf)
{
    // The 5 is a header that must not be taken for a gene, since gene 0 is expected as 0, 20.
    // Genes 0 and 12 get both a trailing comment and the blank lines after them.
    std::string lf = "// a genotype\n5\n";
    for (int i = 0; i < saGENE_COUNT; ++i)
        lf += std::to_string(i) + " " + std::to_string(i + 20) + (i % 3 == 0 ? "  // gene\n" : "\n") +
              (i % 4 == 0 ? "\n   \t\n" : "");
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text : {lf, crlf}) {
        // Starting in the 500s exposes a gene line that was skipped.
        saGenotype g = Filled(500);
        DebugCapture capture;
        g.LoadFile(WriteFile("dino.gen", text).c_str());
        for (int i = 0; i < saGENE_COUNT; ++i) {
            EXPECT_EQ(g[i].m_AlleleA, i);
            EXPECT_EQ(g[i].m_AlleleB, i + 20);
        }
        EXPECT_EQ(capture.Text(), "");
    }
}

TEST_F(GenotypeTest, GenFileShortLongOrMissing)
{
    // Ten gene lines change genes 0-9 only.
    std::string ten = "0\n";
    for (int i = 0; i < 10; ++i)
        ten += "1 2\n";
    saGenotype g = Filled(500);
    g.LoadFile(WriteFile("ten.gen", ten).c_str());
    EXPECT_EQ(g[9].m_AlleleB, 2);
    // Gene 10 has no line in the file and keeps 500 + 10.
    EXPECT_EQ(g[10].m_AlleleA, 510);

    // Surplus lines are reported and never written past the last gene.
    std::string many = "0\n";
    for (int i = 0; i < 25; ++i)
        many += std::to_string(i) + " " + std::to_string(i) + "\n";
    saGenotype h;
    {
        DebugCapture capture;
        h.LoadFile(WriteFile("many.gen", many).c_str());
        EXPECT_NE(capture.Text().find("only 18 genes"), std::string::npos);
    }
    EXPECT_EQ(h[17].m_AlleleA, 17);

    // A line without its second number keeps the reader's last value.
    saGenotype k = Filled(500);
    {
        DebugCapture capture;
        k.LoadFile(WriteFile("bad.gen", "0\n4 6\n9\n").c_str());
        EXPECT_NE(capture.Text().find("lacks an allele"), std::string::npos);
    }
    // The lone 9 is itself the last value read, so it fills both alleles; the 6 of the line before
    // is not reused.
    EXPECT_EQ(k[1].m_AlleleA, 9);
    EXPECT_EQ(k[1].m_AlleleB, 9);

    // A missing file leaves the alleles.
    saGenotype m = Filled(500);
    m.LoadFile((Scratch() / "none.gen").string().c_str());
    EXPECT_TRUE(m.IsSameAs(Filled(500)));
}

TEST_F(GenotypeTest, StreamVersionsConsumeTheirBytes)
{
    // Version 22 holds the 18 pairs alone. Versions 21 and 4 have one more pair, values 30 and 31,
    // between genes 14 and 15. Versions 3 and 0 skip values 32 to 35 before gene 16 and end with
    // 12 values that no gene takes but that must still be consumed.
    const struct {
        std::int32_t version;
        int values; // int32 values the version's form holds
        // Gene -> index of its allele A among the values.
        int geneAt[saGENE_COUNT];
    } cases[] = {
        {22, 36, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34}},
        {21, 38, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 32, 34, 36}},
        {4, 38, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 32, 34, 36}},
        {3, 52, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 36, 38}},
        {0, 52, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 36, 38}},
    };
    for (const auto& c : cases) {
        saMemoryStream stream;
        // Value k is 1000 + k, so an allele names its place in the stream: gene 16 of version 3
        // must be 1036, 1037.
        for (int i = 0; i < c.values; ++i)
            stream.PutI32(1000 + i);
        stream.PutI32(-1); // a value that belongs to the next record
        saGenotype g;
        g.Load(stream, c.version);
        EXPECT_EQ(stream.m_Position, static_cast<std::size_t>(c.values) * 4) << c.version;
        for (int i = 0; i < saGENE_COUNT; ++i) {
            EXPECT_EQ(g[i].m_AlleleA, 1000 + c.geneAt[i]) << c.version << " gene " << i;
            EXPECT_EQ(g[i].m_AlleleB, 1001 + c.geneAt[i]) << c.version << " gene " << i;
        }
    }
}

TEST_F(GenotypeTest, SaveWritesTheCurrentFormAndAShortStreamKeepsTheRest)
{
    const saGenotype source = Filled(-7);
    saMemoryStream stream;
    source.Save(stream);
    // 18 genes x 2 alleles x 4 bytes.
    ASSERT_EQ(stream.m_Data.size(), 144u);
    // The low byte comes first: -7 is 0xFFFFFFF9, so the stream begins with 0xF9.
    EXPECT_EQ(stream.m_Data[0], static_cast<std::uint8_t>(-7 & 0xFF));
    saGenotype copy;
    copy.Load(stream, saGENOTYPE_VERSION);
    EXPECT_TRUE(copy.IsSameAs(source));

    saMemoryStream shortStream;
    // Five values cover genes 0 and 1 and allele A of gene 2, which therefore becomes 4 while its
    // allele B stays 602.
    for (int i = 0; i < 5; ++i)
        shortStream.PutI32(i);
    saGenotype partial = Filled(500);
    partial.Load(shortStream, saGENOTYPE_VERSION);
    EXPECT_EQ(partial[2].m_AlleleA, 4);
    EXPECT_EQ(partial[2].m_AlleleB, 602); // not in the stream
    EXPECT_EQ(partial[17].m_AlleleA, 517);
}

} // namespace
