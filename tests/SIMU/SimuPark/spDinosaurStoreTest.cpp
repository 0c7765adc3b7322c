// The dinosaur store: entries made from genotype files, stock, saved forms
// of each version and the confinement of saved genotype paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/SimuActor/saGeneticsTestSupport.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"

namespace {

// Exercises a store of dinosaur entries against genotype files written to a scratch folder:
// adding, removing, saving and loading. The two files hold different allele pairs, so HasAlleles
// tells from an entry's genotype which file was read. StoreSection builds the saved bytes without
// using the store's own Save, and so serves both as the expected output of a save and as the input
// for older versions. A stream has to be rewound before it is loaded, and the tests then compare
// the read position, the entries and the stock flag.
class spDinosaurStoreTest : public saGeneticsTest {
protected:
    void SetUp() override
    {
        saGeneticsTest::SetUp();
        // Two genotype files: every gene (1, 2) and every gene (3, 3).
        std::string a = "1\n", b = "1\n";
        for (int g = 0; g < saGENE_COUNT; ++g) {
            a += "1 2\n";
            b += "3 3\n";
        }
        WriteFile("genotype/Rex.gen", a);
        WriteFile("genotype/Trike.gen", b);
        // The folder ends in a slash because the tests form full paths by plain appending, as in
        // m_Folder + "Rex.gen".
        m_Folder = (Scratch() / "genotype").string() + "/";
    }

    // Keeps just the low byte of each character, so it suits names with no character above 255.
    static std::string Narrow(const krStringW& w)
    {
        std::string s;
        for (int i = 0; i < w.GetLength(); ++i)
            s += static_cast<char>(w[i]);
        return s;
    }

    // The pair is ordered and has to match at each gene: (1, 2) does not pass for (2, 1), and a
    // single differing gene gives false.
    static bool HasAlleles(const saGenotype& g, std::int32_t a, std::int32_t b)
    {
        for (int i = 0; i < saGENE_COUNT; ++i)
            if (g[i].m_AlleleA != a || g[i].m_AlleleB != b)
                return false;
        return true;
    }

    std::string m_Folder;
};

// A stored store section of the version, entry by entry.
struct SavedEntry {
    // The fields stand in the order in which they are saved.
    std::string name;
    std::int32_t price;
    std::string path;
    std::string key;
};

// Writes one flag byte and a 32-bit entry count, then for each entry the name, price, path and,
// from version 28, the key. Each string follows its own size in bytes, terminator included, so an
// empty path is a count of 1 and one zero byte.
krTestMemoryStream StoreSection(std::int32_t version, std::uint8_t unlimited, const std::vector<SavedEntry>& entries)
{
    krTestMemoryStream s;
    s.PutBytes(&unlimited, 1);
    s.PutInt32(static_cast<std::int32_t>(entries.size()));
    for (const SavedEntry& e : entries) {
        // Before version 22 a name has one byte per character: "Rex" is a count of 4 followed by 4
        // bytes.
        if (version < 22) {
            s.PutInt32(static_cast<std::int32_t>(e.name.size() + 1));
            s.PutBytes(e.name.c_str(), e.name.size() + 1);
        } else {
            // The count is in bytes, not characters: "Rex" gives 2 * 3 + 2 = 8, the last two being
            // the 16-bit terminator.
            s.PutInt32(static_cast<std::int32_t>(2 * e.name.size() + 2));
            for (char c : e.name) {
                // Going through unsigned char keeps byte 0xE9 as 0x00E9; a signed char would be
                // extended to 0xFFE9.
                const char16_t w = static_cast<unsigned char>(c);
                s.PutBytes(&w, 2);
            }
            s.PutBytes("\0\0", 2);
        }
        s.PutInt32(e.price);
        s.PutInt32(static_cast<std::int32_t>(e.path.size() + 1));
        s.PutBytes(e.path.c_str(), e.path.size() + 1);
        if (version >= 28) {
            s.PutInt32(static_cast<std::int32_t>(e.key.size() + 1));
            s.PutBytes(e.key.c_str(), e.key.size() + 1);
        }
    }
    // Writing leaves the position at the end, where a Load would find nothing to read.
    s.Rewind();
    return s;
}

TEST_F(spDinosaurStoreTest, EntriesAreMadeFromGenotypeFilesOfTheFolder)
{
    spDinosaurStore store(m_Folder.c_str());
    EXPECT_TRUE(store.IsUnlimitedStock());
    EXPECT_EQ(store.GetEntryCount(), 0);

    spDinosaurStoreEntry* rex = store.AddEntry("T Rex", 25000, "Rex.gen", "&Rex_description");
    spDinosaurStoreEntry* trike = store.AddEntry("Trike", 9000, "Trike.gen");
    ASSERT_TRUE(rex && trike);
    // Checked after the second add, so it also shows that adding an entry leaves the pointer to an
    // earlier one valid.
    EXPECT_EQ(store.GetEntry(0), rex);
    EXPECT_EQ(Narrow(rex->m_DisplayName), "T Rex");
    EXPECT_EQ(rex->m_Price, 25000);
    EXPECT_EQ(std::string(rex->m_GenotypePath.GetText()), m_Folder + "Rex.gen");
    EXPECT_EQ(std::string(rex->m_DescriptionKey.GetText()), "&Rex_description");
    EXPECT_TRUE(HasAlleles(rex->m_Genotype, 1, 2));
    // Without a key the name serves.
    EXPECT_EQ(std::string(trike->m_DescriptionKey.GetText()), "Trike");
    EXPECT_TRUE(HasAlleles(trike->m_Genotype, 3, 3));

    // A file that is not a plain name is refused.
    DebugCapture capture;
    EXPECT_EQ(store.AddEntry("X", 1, "../Rex.gen"), nullptr);
    EXPECT_EQ(store.AddEntry("X", 1, "sub\\Rex.gen"), nullptr);
    EXPECT_EQ(store.AddEntry("X", 1, nullptr), nullptr);
    // One message for each of the three refused calls, the null name included.
    EXPECT_EQ(Count(capture.Text(), "not a name in the genotype folder"), 3u);
    EXPECT_EQ(store.GetEntryCount(), 2);
}

TEST_F(spDinosaurStoreTest, RemovingFollowsTheStockFlag)
{
    spDinosaurStore store(m_Folder.c_str());
    store.AddEntry("A", 1, "Rex.gen");
    store.AddEntry("B", 2, "Trike.gen");
    store.AddEntry("C", 3, "Rex.gen");

    store.RemoveEntry(0); // unlimited stock: bought entries stay
    EXPECT_EQ(store.GetEntryCount(), 3);

    store.SetUnlimitedStock(false);
    // Takes out B, so C with price 3 moves down to index 1.
    store.RemoveEntry(1);
    ASSERT_EQ(store.GetEntryCount(), 2);
    EXPECT_EQ(store.GetEntry(1)->m_Price, 3);

    DebugCapture capture;
    // Two entries are left, so index 2 is the first one past the end.
    store.RemoveEntry(2);
    store.RemoveEntry(-1);
    EXPECT_EQ(Count(capture.Text(), "no entry"), 2u);
    EXPECT_EQ(store.GetEntryCount(), 2);

    // Clear drops the entries but leaves the stock flag as it was set above.
    store.Clear();
    EXPECT_EQ(store.GetEntryCount(), 0);
    EXPECT_FALSE(store.IsUnlimitedStock());
}

TEST_F(spDinosaurStoreTest, SavedFormRoundTripsAndAWorldFileCarriesNothing)
{
    spDinosaurStore store(m_Folder.c_str());
    store.AddEntry("T Rex", 25000, "Rex.gen", "&Rex_description");
    // Empty strings and a negative price have to pass through the saved form unchanged.
    store.AddEntry("", -5, "Trike.gen", "");
    // A new store starts with unlimited stock, so a false flag in the copy can only have come from
    // the stream.
    store.SetUnlimitedStock(false);

    krTestMemoryStream s;
    ASSERT_TRUE(store.Save(s, false));
    // Comparing with bytes laid out by hand catches a format change that Save and Load make
    // together, which a round trip alone would miss. The paths are saved with their folder.
    const std::vector<unsigned char> expected =
        StoreSection(53, 0,
                     {{"T Rex", 25000, m_Folder + "Rex.gen", "&Rex_description"}, {"", -5, m_Folder + "Trike.gen", ""}})
            .Bytes();
    EXPECT_EQ(s.Bytes(), expected);

    spDinosaurStore copy(m_Folder.c_str());
    s.Rewind();
    ASSERT_TRUE(copy.Load(s, spSAVE_VERSION, false));
    // Load has to stop exactly at the end of its section, or whatever follows it in a save would
    // be read from the wrong place.
    EXPECT_EQ(s.Tell(), expected.size());
    EXPECT_FALSE(copy.IsUnlimitedStock());
    ASSERT_EQ(copy.GetEntryCount(), 2);
    EXPECT_EQ(Narrow(copy.GetEntry(0)->m_DisplayName), "T Rex");
    EXPECT_EQ(copy.GetEntry(1)->m_Price, -5);
    EXPECT_EQ(std::string(copy.GetEntry(0)->m_DescriptionKey.GetText()), "&Rex_description");
    EXPECT_TRUE(HasAlleles(copy.GetEntry(0)->m_Genotype, 1, 2));
    EXPECT_TRUE(HasAlleles(copy.GetEntry(1)->m_Genotype, 3, 3));

    // Loading appends to the entries already there.
    s.Rewind();
    ASSERT_TRUE(copy.Load(s, spSAVE_VERSION, false));
    EXPECT_EQ(copy.GetEntryCount(), 4);

    // World files: nothing written, nothing read.
    krTestMemoryStream world;
    ASSERT_TRUE(store.Save(world, true));
    EXPECT_TRUE(world.Bytes().empty());
    s.Rewind();
    // The stream still holds a full section of two entries, so a Load that overlooked the world
    // flag would move the position and raise the count to 6.
    ASSERT_TRUE(copy.Load(s, spSAVE_VERSION, true));
    EXPECT_EQ(s.Tell(), 0u);
    EXPECT_EQ(copy.GetEntryCount(), 4);
}

TEST_F(spDinosaurStoreTest, EachSavedVersionLoads)
{
    const std::string rex = m_Folder + "Rex.gen";
    struct Case {
        std::int32_t version;
        bool read;       // the section is read at all
        const char* key; // the key the entry gets
    };
    // The versions stand on both sides of each format change: the section appears at 12, names
    // become 16-bit at 22 and the key is added at 28.
    const Case cases[] = {
        {11, false, ""}, {12, true, ""},   {21, true, ""},   {22, true, ""},
        {27, true, ""},  {28, true, "&k"}, {53, true, "&k"},
    };
    for (const Case& c : cases) {
        krTestMemoryStream s = StoreSection(c.version, 0, {{"Dino name", 700, rex, "&k"}});
        spDinosaurStore store(m_Folder.c_str());
        ASSERT_TRUE(store.Load(s, c.version, false)) << c.version;
        if (!c.read) {
            // The stream does hold a section here, with a flag byte of 0, so an untouched position
            // and a still unlimited stock show that none of it was read.
            EXPECT_EQ(s.Tell(), 0u);
            EXPECT_EQ(store.GetEntryCount(), 0);
            EXPECT_TRUE(store.IsUnlimitedStock());
            continue;
        }
        // A wrong layout choice would end elsewhere: "Dino name" takes 10 bytes at version 21 but
        // 20 at version 22.
        EXPECT_EQ(s.Tell(), s.Bytes().size()) << c.version;
        EXPECT_FALSE(store.IsUnlimitedStock()) << c.version;
        ASSERT_EQ(store.GetEntryCount(), 1) << c.version;
        const spDinosaurStoreEntry* e = store.GetEntry(0);
        EXPECT_EQ(Narrow(e->m_DisplayName), "Dino name") << c.version;
        EXPECT_EQ(e->m_Price, 700) << c.version;
        // An entry loaded from before version 28 has an empty key; the name does not stand in for
        // it as it does in AddEntry.
        EXPECT_EQ(std::string(e->m_DescriptionKey.GetText()), c.key) << c.version;
        EXPECT_TRUE(HasAlleles(e->m_Genotype, 1, 2)) << c.version;
    }

    // An 8-bit name keeps its bytes 128-255 as characters 128-255.
    krTestMemoryStream s = StoreSection(21, 1, {{"\xE9t\xE9", 1, rex, ""}});
    spDinosaurStore store(m_Folder.c_str());
    ASSERT_TRUE(store.Load(s, 21, false));
    ASSERT_EQ(store.GetEntryCount(), 1);
    // A sign-extended byte would show up here as 0xFFE9.
    EXPECT_EQ(store.GetEntry(0)->m_DisplayName[0], u'\u00E9');
}

TEST_F(spDinosaurStoreTest, SavedGenotypePathsAreConfinedToTheFolder)
{
    // This store is only asked to judge path texts, so the files named below need not exist.
    spDinosaurStore shipped("DATA\\Design\\Scenario\\Genotype\\");
    struct Case {
        const char* path;
        const char* name; // null: refused
    };
    // A path passes if it is a bare file name or the folder followed by one, whatever the case and
    // the kind of slash. What is left after the folder must not be empty, be "..", or contain a
    // further separator.
    const Case cases[] = {
        {"DATA\\Design\\Scenario\\Genotype\\Rex.gen", "Rex.gen"},
        {"data/design/scenario/genotype/Rex.gen", "Rex.gen"},
        {"Rex.gen", "Rex.gen"},
        {"PureBreed_Rex.gen", "PureBreed_Rex.gen"},
        {"DATA\\Design\\Scenario\\Genotype\\..\\..\\..\\save\\auto.sav", nullptr},
        {"DATA\\Design\\Scenario\\Genotype\\sub\\Rex.gen", nullptr},
        {"DATA\\Design\\Scenario\\Genotype\\..", nullptr},
        {"DATA\\Design\\Scenario\\Genotype\\", nullptr},
        {"DATA\\Design\\Scenario\\Rex.gen", nullptr},
        {"../../etc/passwd", nullptr},
        {"/etc/passwd", nullptr},
        {"C:Rex.gen", nullptr},
        {"..", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const krString path(c.path);
        const char* name = shipped.GenotypeFileName(path);
        if (c.name) {
            // Has to stop the test on null, because building a std::string from a null pointer is
            // undefined.
            ASSERT_NE(name, nullptr) << c.path;
            EXPECT_EQ(std::string(name), c.name) << c.path;
        } else {
            EXPECT_EQ(name, nullptr) << c.path;
        }
    }

    // Loading: accepted paths are rebuilt in the folder, refused ones leave
    // their entry out and the rest of the section is still read.
    std::string other = m_Folder;
    // Spells the same folder with backslashes, for entry C below.
    for (char& ch : other)
        if (ch == '/')
            ch = '\\';
    // B leaves the folder and comes back to a file that exists, yet is refused for its form; D is
    // an absolute path. A and C are accepted.
    krTestMemoryStream s = StoreSection(53, 1,
                                        {{"A", 1, "Trike.gen", "a"},
                                         {"B", 2, m_Folder + "../genotype/Rex.gen", "b"},
                                         {"C", 3, other + "Rex.gen", "c"},
                                         {"D", 4, "/etc/passwd", "d"}});
    spDinosaurStore store(m_Folder.c_str());
    DebugCapture capture;
    ASSERT_TRUE(store.Load(s, spSAVE_VERSION, false));
    EXPECT_EQ(Count(capture.Text(), "outside the genotype folder"), 2u);
    // A and C close up to indices 0 and 1, with the refused B between them left out.
    ASSERT_EQ(store.GetEntryCount(), 2);
    EXPECT_EQ(std::string(store.GetEntry(0)->m_GenotypePath.GetText()), m_Folder + "Trike.gen");
    EXPECT_TRUE(HasAlleles(store.GetEntry(0)->m_Genotype, 3, 3));
    // C was saved with backslashes but comes back with the store's own spelling of the folder.
    EXPECT_EQ(std::string(store.GetEntry(1)->m_GenotypePath.GetText()), m_Folder + "Rex.gen");
    EXPECT_TRUE(HasAlleles(store.GetEntry(1)->m_Genotype, 1, 2));
}

TEST_F(spDinosaurStoreTest, DamagedSectionsAddNothing)
{
    const std::vector<unsigned char> bytes =
        StoreSection(53, 0, {{"Rex", 10, "Rex.gen", "&r"}, {"Trike", 20, "Trike.gen", "&t"}}).Bytes();
    // Tries each shorter length, from no bytes to all but the last. Many of these cuts hold a
    // complete first entry, which still must not be added: a load takes the whole section or
    // nothing.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        krTestMemoryStream s(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
        spDinosaurStore store(m_Folder.c_str());
        // This entry and the unlimited flag show that a failed load leaves the store as it was;
        // the cut section carries a flag of 0.
        store.AddEntry("Kept", 1, "Rex.gen");
        DebugCapture capture;
        EXPECT_FALSE(store.Load(s, spSAVE_VERSION, false)) << n;
        EXPECT_EQ(store.GetEntryCount(), 1) << n;
        EXPECT_TRUE(store.IsUnlimitedStock()) << n;
        EXPECT_FALSE(capture.Text().empty()) << n;
    }

    struct Case {
        const char* what;
        std::int32_t count;
        std::int32_t nameBytes;
    };
    // The stream built below is only 20 bytes long, so 1000 entries or a name of 1 << 20 bytes
    // cannot fit. 0x7FFFFFFF is the largest 32-bit count, where adding anything to it would
    // overflow.
    const Case cases[] = {
        {"negative count", -1, 2},
        {"count above the maximum", spDinosaurStore::kMaxEntries + 1, 2},
        {"count larger than the data", 1000, 2},
        {"name count larger than the data", 1, 1 << 20},
        {"name count beyond any string", 1, 0x7FFFFFFF},
        {"negative name count", 1, -4},
    };
    for (const Case& c : cases) {
        krTestMemoryStream s;
        // Flag, entry count, name size, two bytes of name, price 5, then a path size of 1 and its
        // zero byte; only the two counts differ between cases.
        s.PutBytes("\0", 1);
        s.PutInt32(c.count);
        s.PutInt32(c.nameBytes);
        s.PutBytes("\0\0", 2);
        s.PutInt32(5);
        s.PutInt32(1);
        s.PutBytes("\0", 1);
        s.Rewind();
        spDinosaurStore store(m_Folder.c_str());
        EXPECT_FALSE(store.Load(s, spSAVE_VERSION, false)) << c.what;
        EXPECT_EQ(store.GetEntryCount(), 0) << c.what;
    }
}

} // namespace
