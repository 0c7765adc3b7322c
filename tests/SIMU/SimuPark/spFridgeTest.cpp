// The egg fridge: slots, resizing and its saved form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/SimuActor/saGeneticsTestSupport.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spFridge.h"

namespace {

using spFridgeTest = saGeneticsTest;

// Gene i gets the pair base + i and base + 2 * i, so with base 1 gene 3 holds 4 and 7. Different
// bases already differ in gene 0, which lets the tests tell one egg's genes from another's.
saGenotype Genotype(std::int32_t base)
{
    saGenotype g;
    for (int i = 0; i < saGENE_COUNT; ++i)
        g.Set(i, base + i, base + 2 * i);
    return g;
}

// The eggs of a fridge: "" for a free slot, otherwise the egg's name.
std::vector<std::string> Eggs(const spFridge& f)
{
    // An egg stored with an empty name looks the same here as a free slot, so a test that has to
    // tell them apart must look at m_Free.
    std::vector<std::string> eggs;
    for (std::int32_t i = 0; i < f.GetSlotCount(); ++i)
        eggs.push_back(f.GetSlot(i)->m_Free ? "" : f.GetSlot(i)->m_Name.GetText());
    return eggs;
}

TEST_F(spFridgeTest, StoreFillsTheFirstFreeSlotAndFullnessFollowsTheSlots)
{
    // A fridge made without a size has no slots, and having no free slot counts as full.
    spFridge none;
    EXPECT_TRUE(none.IsFull());
    EXPECT_EQ(none.StoreEgg(Genotype(1), "Rex"), -1);

    spFridge f(3);
    EXPECT_FALSE(f.IsFull());
    EXPECT_EQ(f.StoreEgg(Genotype(1), "A"), 0);
    EXPECT_EQ(f.StoreEgg(Genotype(2), "B"), 1);
    EXPECT_EQ(f.StoreEgg(Genotype(3), "C"), 2);
    EXPECT_TRUE(f.IsFull());
    EXPECT_EQ(f.StoreEgg(Genotype(4), "D"), -1);
    EXPECT_EQ(Eggs(f), (std::vector<std::string>{"A", "B", "C"}));

    // Slots 0 and 2 free: the next egg goes to slot 0.
    f.FreeSlot(0);
    f.FreeSlot(2);
    // Slot 2 was freed last, yet slot 0 is taken: the lowest free index wins, not the latest one
    // freed.
    EXPECT_EQ(f.StoreEgg(Genotype(5), "E"), 0);
    EXPECT_TRUE(f.GetSlot(0)->m_Genotype.IsSameAs(Genotype(5)));
    EXPECT_EQ(Eggs(f), (std::vector<std::string>{"E", "B", ""}));

    DebugCapture capture;
    // 3 is the first index past the end of a three-slot fridge. Both bad indices must only be
    // reported, and the capture has to exist before the calls to see their messages.
    f.FreeSlot(3);
    f.FreeSlot(-1);
    EXPECT_EQ(Count(capture.Text(), "no slot"), 2u);
    EXPECT_EQ(Eggs(f), (std::vector<std::string>{"E", "B", ""}));
}

TEST_F(spFridgeTest, ResizeKeepsLowSlotsAndReportsEachDroppedEgg)
{
    spFridge f(3);
    f.StoreEgg(Genotype(1), "A");
    f.StoreEgg(Genotype(2), "B");
    f.Resize(5);
    EXPECT_EQ(Eggs(f), (std::vector<std::string>{"A", "B", "", "", ""}));
    // C, D and E go to slots 2, 3 and 4. Freeing slot 3 then leaves a gap among the slots that the
    // shrink will cut off.
    f.StoreEgg(Genotype(3), "C");
    f.StoreEgg(Genotype(4), "D");
    f.StoreEgg(Genotype(5), "E");
    f.FreeSlot(3);

    DebugCapture capture;
    f.Resize(2);
    EXPECT_EQ(Eggs(f), (std::vector<std::string>{"A", "B"}));
    // Slots 2 and 4 held eggs; slot 3 was free.
    EXPECT_EQ(Count(capture.Text(), "dropped"), 2u);
    EXPECT_NE(capture.Text().find("\"C\" in slot 2"), std::string::npos);
    EXPECT_NE(capture.Text().find("\"E\" in slot 4"), std::string::npos);

    // Growing again gives free slots, not the old eggs back.
    f.Resize(4);
    EXPECT_EQ(Eggs(f), (std::vector<std::string>{"A", "B", "", ""}));

    capture.Clear();
    // A size out of range is reported and replaced by the nearest limit, so -3 leaves no slots and
    // one above the maximum gives kMaxSlots.
    f.Resize(-3);
    EXPECT_EQ(f.GetSlotCount(), 0);
    f.Resize(spFridge::kMaxSlots + 1);
    EXPECT_EQ(f.GetSlotCount(), spFridge::kMaxSlots);
    EXPECT_EQ(Count(capture.Text(), "refused"), 2u);
}

TEST_F(spFridgeTest, SavedFormRoundTripsAndHasTheDocumentedLayout)
{
    spFridge f(3);
    f.StoreEgg(Genotype(7), "Rex");
    f.StoreEgg(Genotype(9), "");
    // Freeing slot 1 and filling it again checks that the saved form holds the new egg there and
    // nothing of the one before.
    f.FreeSlot(1);
    f.StoreEgg(Genotype(11), "Long egg name");

    krTestMemoryStream s;
    ASSERT_TRUE(f.Save(s));
    // Count, then slot 0: free byte 0, the genotype (144 bytes), name count 4, "Rex" and its 0.
    const auto& b = s.Bytes();
    // The 144 bytes are 18 gene pairs of two int32 values. The name count therefore sits at offset
    // 149 and its text at 153, and the size is asserted first because the checks below index that
    // far.
    ASSERT_GE(b.size(), 4u + 1u + 144u + 4u);
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(b[4], 0);           // slot 0 holds an egg
    EXPECT_EQ(b[4 + 1 + 144], 4); // "Rex" + 0
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[4 + 1 + 144 + 4])), "Rex");

    // Loading replaces the slot count as well: this fridge starts with one slot and ends with the
    // three that were saved.
    spFridge g(1);
    s.Rewind();
    ASSERT_TRUE(g.Load(s, spSAVE_VERSION));
    EXPECT_EQ(s.Tell(), b.size());
    EXPECT_EQ(Eggs(g), (std::vector<std::string>{"Rex", "Long egg name", ""}));
    EXPECT_TRUE(g.GetSlot(0)->m_Genotype.IsSameAs(Genotype(7)));
    EXPECT_TRUE(g.GetSlot(1)->m_Genotype.IsSameAs(Genotype(11)));

    // Free slots carry only their free byte.
    spFridge empty(2);
    krTestMemoryStream e;
    ASSERT_TRUE(empty.Save(e));
    // The count 2 is stored as an int32 with its low byte first, followed by one free byte of 1
    // for each slot.
    EXPECT_EQ(e.Bytes(), (std::vector<unsigned char>{2, 0, 0, 0, 1, 1}));

    // A stream that refuses writes is a failed save.
    krTestMemoryStream full;
    full.SetWriteLimit(10);
    EXPECT_FALSE(f.Save(full));
}

TEST_F(spFridgeTest, OlderGenotypeFormLoads)
{
    // Version 21: 15 pairs, 2 dropped values, 3 pairs.
    krTestMemoryStream s;
    s.PutInt32(1);
    const unsigned char egg = 0;
    s.PutBytes(&egg, 1);
    for (int g = 0; g < 15; ++g) {
        s.PutInt32(g);
        s.PutInt32(g + 100);
    }
    // These two values lie between gene 14 and gene 15. A loader that did not skip them would give
    // gene 15 the pair -1, -1 and read all that follows 8 bytes too early.
    s.PutInt32(-1);
    s.PutInt32(-1);
    for (int g = 15; g < 18; ++g) {
        s.PutInt32(g);
        s.PutInt32(g + 100);
    }
    s.PutInt32(3);
    s.PutBytes("Ab\0", 3);
    spFridge f;
    s.Rewind();
    ASSERT_TRUE(f.Load(s, 21));
    ASSERT_EQ(f.GetSlotCount(), 1);
    EXPECT_EQ(std::string(f.GetSlot(0)->m_Name.GetText()), "Ab");
    for (int g = 0; g < saGENE_COUNT; ++g) {
        EXPECT_EQ(f.GetSlot(0)->m_Genotype[g].m_AlleleA, g);
        EXPECT_EQ(f.GetSlot(0)->m_Genotype[g].m_AlleleB, g + 100);
    }
}

TEST_F(spFridgeTest, DamagedFormsAreRefusedAndChangeNothing)
{
    spFridge f(2);
    f.StoreEgg(Genotype(3), "Trike");
    krTestMemoryStream saved;
    ASSERT_TRUE(f.Save(saved));
    const std::vector<unsigned char> bytes = saved.Bytes();

    // Every cut of the form fails and leaves the target as it was.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        krTestMemoryStream s(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
        spFridge target(1);
        target.StoreEgg(Genotype(1), "Keep");
        DebugCapture capture;
        EXPECT_FALSE(target.Load(s, spSAVE_VERSION)) << n;
        EXPECT_EQ(Eggs(target), (std::vector<std::string>{"Keep"})) << n;
        EXPECT_FALSE(capture.Text().empty()) << n;
    }

    struct Case {
        const char* what;
        std::vector<std::int32_t> ints; // int32 values written in turn
    };
    const Case cases[] = {
        {"negative count", {-1}},
        {"count above the maximum", {spFridge::kMaxSlots + 1}},
        {"count larger than the data", {1000}},
    };
    for (const Case& c : cases) {
        krTestMemoryStream s;
        for (std::int32_t v : c.ints)
            s.PutInt32(v);
        // Two free slots follow the count. Each slot needs at least its free byte, so a count of
        // 1000 cannot fit in these 2 bytes.
        s.PutBytes("\1\1", 2);
        s.Rewind();
        spFridge target(1);
        EXPECT_FALSE(target.Load(s, spSAVE_VERSION)) << c.what;
        EXPECT_EQ(target.GetSlotCount(), 1) << c.what;
    }

    // An egg whose name count runs past the data.
    krTestMemoryStream s;
    s.PutInt32(1);
    s.PutBytes("\0", 1);
    Genotype(1).Save(s);
    // The count claims 2147483647 bytes where only 3 follow. The egg's genotype is complete, so it
    // is the name that makes this form fail.
    s.PutInt32(0x7FFFFFFF);
    s.PutBytes("abc", 3);
    s.Rewind();
    spFridge target(1);
    EXPECT_FALSE(target.Load(s, spSAVE_VERSION));
    EXPECT_EQ(Eggs(target), (std::vector<std::string>{""}));
}

} // namespace
