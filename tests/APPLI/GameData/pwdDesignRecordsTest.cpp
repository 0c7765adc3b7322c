// The nine design record formats: field order, stored swaps, conditional
// names, nested lists and what a short or damaged file leaves.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "APPLI/Src/GameData/pwdActionRecord.h"
#include "APPLI/Src/GameData/pwdAnimalRecord.h"
#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "APPLI/Src/GameData/pwdGeneralParams.h"
#include "APPLI/Src/GameData/pwdLandscapeObjectRecord.h"
#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "APPLI/Src/GameData/pwdWallRecord.h"
#include "core/krBinaryReader.h"
#include "pwdDesignTestSupport.h"

namespace {

using RecordTest = pwdDesignTest;

// Succeeds only when Read accepts the input and has also used up its last byte, so a record that
// reads one field too few fails here even if the fields it did store look right. Tests that expect
// a refusal, or need a file name in the report, mostly build their own reader instead.
template <class Record>
bool ReadFrom(const std::string& bytes, Record& record)
{
    krBinaryReader reader(bytes.data(), bytes.size(), "fixture");
    const bool ok = record.Read(reader);
    return ok && reader.IsAtEnd();
}

// Bytes of a complete wall record, in file order. Seq(10, 7) writes 10 to 16 and Names("a", 3)
// writes a1 to a3, so the expected value at an index is the start plus that index.
pwdBytes WallBytes()
{
    pwdBytes b;
    b.I32(4).I32(2).I32(300).I32(5).I32(150).U8(1).Seq(10, 7).Names("a", 3).Names("b", 4).I32(77).Names("c", 2);
    return b;
}

// Bytes of a food source whose layout depends on l, the value just before the names. The list near
// the end is its count, 2, followed by 41 and 42.
pwdBytes FoodBytes(std::int32_t l)
{
    pwdBytes b;
    // The price 0xFFFFFFF0 does not fit a signed 32-bit number, so it shows whether the field
    // stays unsigned on its way into the record.
    b.F32(200.0f).F32(1.5f).U32(0xFFFFFFF0u).I32(5).I32(6).I32(7).U8(1).I32(l).Names("n", 3);
    // The comparison is unsigned: -1 turns into 4294967295 and brings n4 to n6 with it, while 0
    // and 1 leave them out. The reader has to use the same rule, or every field after this point
    // shifts.
    if (static_cast<std::uint32_t>(l) > 1)
        b.Str("n4").Str("n5").Str("n6");
    b.Str("n7").Str("n8").Str("n9").Str("n10").Str("n11").Str("n12").I32(2).I32(41).I32(42).Str("n13");
    return b;
}

} // namespace

TEST_F(RecordTest, WallReadsItsFieldsInOrderAndSetsLoaded)
{
    pwdWallRecord wall;
    ASSERT_TRUE(ReadFrom(WallBytes().Data(), wall));
    EXPECT_EQ(wall.m_Data.m_SectionLength, 4);
    EXPECT_EQ(wall.m_Data.m_Strength, 300);
    EXPECT_EQ(wall.m_Data.m_Price, 150);
    EXPECT_EQ(wall.m_Data.m_Flag, 1);
    // The seven values run from 10 to 16, so index 6 holds 16.
    EXPECT_EQ(wall.m_Graph.m_Values[6], 16);
    EXPECT_STREQ(wall.m_Graph.m_NamesB[3].GetText(), "b4");
    EXPECT_EQ(wall.m_Graph.m_Value, 77);
    EXPECT_STREQ(wall.m_Graph.m_NamesC[1].GetText(), "c2");
    // No byte of the fixture stands for this flag; the 1 has to come from the read itself.
    EXPECT_EQ(wall.m_Loaded, 1);
}

TEST_F(RecordTest, ShortRecordKeepsTheDefaultsOfTheFieldsNotReachedAndReports)
{
    DebugCapture capture;
    // Cut inside the price: section length, value 2, strength and value 4 arrive.
    pwdWallRecord wall;
    // Four 32-bit fields take 16 bytes, so 18 bytes leave only two of the four that make up the
    // price.
    const std::string bytes = WallBytes().Cut(18);
    krBinaryReader reader(bytes.data(), bytes.size(), "short.bwi");
    EXPECT_FALSE(wall.Read(reader));
    EXPECT_EQ(wall.m_Data.m_Value4, 5);
    // The two price bytes that did arrive must not be stored as a partial number; the field keeps
    // its default, as do the flag and names behind it.
    EXPECT_EQ(wall.m_Data.m_Price, 0);
    EXPECT_EQ(wall.m_Data.m_Flag, 0);
    EXPECT_TRUE(wall.m_Graph.m_NamesA[0].IsEmpty());
    // The report has to carry the name given to the reader, so that a damaged file can be found.
    EXPECT_NE(capture.Text().find("short.bwi"), std::string::npos);
}

TEST_F(RecordTest, BuildingReadsSixtyThreeFieldsWithTheSoundValuesSwapped)
{
    pwdBytes b;
    // Many of the plain numbers in this fixture equal the one-based position of their field: 28,
    // 29 to 31, 42, 45 and 55 are examples. A skipped or doubled field therefore shows up as a
    // value that is off by its distance.
    b.I32(6).I32(4).I32(3).U8(1).I32(100).I32(6).I32(12000).I32(25).I32(120).F32(45.0f).F32(8.0f).I32(30).I32(2);
    b.I32(10).F32(1).F32(2).F32(3).F32(4).F32(5).F32(2.5f).I32(21).I32(1).I32(60).F32(3).F32(-1).F32(3).F32(6);
    b.I32(28).Seq(29, 3).Names("A", 4).Names("B", 4).Names("C", 2).I32(42).Names("D", 2).I32(45).U8(1);
    b.Names("E", 3).U8(1).Str("F").Str("sound").I32(222).I32(111).I32(55).Names("N", 7).Str("G");
    pwdBuildingRecord building;
    ASSERT_TRUE(ReadFrom(b.Data(), building));
    const pwdBuildingData& d = building.m_Data;
    EXPECT_EQ(d.m_Width, 6);
    EXPECT_EQ(d.m_AdmissionPrice, 25);
    EXPECT_FLOAT_EQ(d.m_ConstructionTime, 45.0f);
    EXPECT_EQ(d.m_Category, pwdBUILDING_ENTRANCE);
    EXPECT_FLOAT_EQ(d.m_Appeal[4], 5.0f);
    EXPECT_FLOAT_EQ(d.m_FunDivisor, 2.5f);
    EXPECT_EQ(d.m_FoodValue, 60);
    EXPECT_FLOAT_EQ(d.m_Access1Y, -1.0f);
    EXPECT_FLOAT_EQ(d.m_Access2Y, 6.0f);
    EXPECT_EQ(d.m_Value28, 28);
    EXPECT_STREQ(building.m_Graph.m_NameF.GetText(), "F");
    // After the sound name the file holds 222 and then 111. The first goes to value 2 and the
    // second to value 1, so reading them in member order would exchange them.
    EXPECT_EQ(building.m_Sound.m_Value2, 222);
    EXPECT_EQ(building.m_Sound.m_Value1, 111);
    EXPECT_EQ(building.m_Value55, 55);
    EXPECT_STREQ(building.m_Names[6].GetText(), "N7");
    EXPECT_STREQ(building.m_NameG.GetText(), "G");
    EXPECT_EQ(building.m_Available, 1);
}

TEST_F(RecordTest, LandscapeObjectReadsFourValuesAndThreeNames)
{
    pwdLandscapeObjectRecord object;
    ASSERT_TRUE(ReadFrom(pwdBytes().Seq(1, 4).Names("m", 3).Data(), object));
    EXPECT_EQ(object.m_Values[3], 4);
    EXPECT_STREQ(object.m_Names[2].GetText(), "m3");
}

TEST_F(RecordTest, FoodSourceHoldsNamesFourToSixOnlyWhenLAboveOne)
{
    // 0 and 1 lie below the limit, 2 is the first value above it, and -1 catches a reader that
    // compares as signed.
    for (std::int32_t l : {0, 1, 2, -1}) {
        SCOPED_TRACE(l);
        pwdFoodSourceRecord food;
        ASSERT_TRUE(ReadFrom(FoodBytes(l).Data(), food));
        // The file holds the maximum quantity first; the record keeps nutrition first.
        EXPECT_FLOAT_EQ(food.m_Data.m_MaxQuantity, 200.0f);
        EXPECT_FLOAT_EQ(food.m_Data.m_Nutrition, 1.5f);
        EXPECT_EQ(food.m_Data.m_Price, 0xFFFFFFF0u);
        EXPECT_EQ(food.m_Data.m_Key, 5);
        // The data part points at the display part of the same record, so the pointer is good only
        // while this record exists and stays where it is.
        EXPECT_EQ(food.m_Data.m_pDisplay, &food.m_Display);
        EXPECT_EQ(food.m_Display.m_Value8, l);
        // Without the optional names their slots stay empty, yet n7 still lands at index 6: a
        // name's slot follows its number, not how many names were read before it.
        EXPECT_STREQ(food.m_Display.m_Names[3].GetText(), l > 1 || l < 0 ? "n4" : "");
        EXPECT_STREQ(food.m_Display.m_Names[6].GetText(), "n7");
        ASSERT_EQ(food.m_Display.m_Values.size(), 2);
        EXPECT_EQ(food.m_Display.m_Values[1], 42);
        EXPECT_STREQ(food.m_Display.m_Names[12].GetText(), "n13");
        EXPECT_EQ(food.m_Available, 1);
    }
    // Each optional name takes a 4-byte length and two characters, 6 bytes, so three make 18. This
    // proves the two fixtures really differ in layout and the loop above tests both.
    EXPECT_EQ(FoodBytes(2).Size() - FoodBytes(1).Size(), 3u * 6u);
}

TEST_F(RecordTest, AnimalReadsFivePairsOfNamesAndItsList)
{
    pwdBytes b;
    // 0x12345 needs more than 16 bits; a narrower field would lose the leading 1 and fail the
    // check below.
    b.Seq(1, 5).I32(0x12345).F32(3.0f).I32(20).F32(60.0f).Seq(10, 3);
    // The names alternate in the file, a1, b1, a2, b2 and so on, but the record keeps them in two
    // arrays. Reading all of one array first would put b1 into the second slot of the a names.
    for (int i = 1; i <= 5; ++i)
        b.Str("a" + std::to_string(i)).Str("b" + std::to_string(i));
    b.Str("c").I32(1).I32(99);
    pwdAnimalRecord animal;
    ASSERT_TRUE(ReadFrom(b.Data(), animal));
    EXPECT_EQ(animal.m_Data.m_Counter2Start, 0x12345);
    EXPECT_EQ(animal.m_Data.m_Key, 20);
    EXPECT_FLOAT_EQ(animal.m_Data.m_MeatAmount, 60.0f);
    EXPECT_STREQ(animal.m_Graph.m_NamesA[4].GetText(), "a5");
    EXPECT_STREQ(animal.m_Graph.m_NamesB[0].GetText(), "b1");
    ASSERT_EQ(animal.m_Graph.m_List.size(), 1);
    EXPECT_EQ(animal.m_Graph.m_List[0], 99);
}

TEST_F(RecordTest, EmployeeStoresValueEightBeforeValueSeven)
{
    pwdBytes b;
    // Staff kind 1 comes first, then 2 to 6 for the five values. The 8 stands before the 7 on
    // purpose, and each number matches the member it belongs in.
    b.I32(1).Seq(2, 5).I32(8).I32(7).I32(350).Seq(10, 3).Seq(13, 3);
    for (int i = 1; i <= 5; ++i)
        b.Str("a" + std::to_string(i)).Str("b" + std::to_string(i));
    b.Str("c").Str("d").I32(0).Names("s", 2).I32(21).I32(22);
    // Kept as a complete record of its own, so the same bytes serve both with the tool part
    // appended and without it.
    const std::string withoutTools = b.Data();
    {
        // The tool part after the sound part: activity tools, tool meshes
        // and their folders; one cut short is refused.
        pwdBytes tools;
        // Three counted lists in a row: two activity tools, -1 and 0, then one mesh name, then one
        // folder.
        tools.I32(2).I32(-1).I32(0).I32(1).Str("crate.mesh").I32(1).Str("tools/");
        pwdEmployeeRecord employee;
        ASSERT_TRUE(ReadFrom(withoutTools + tools.Data(), employee));
        ASSERT_EQ(employee.m_Data.m_ActivityTools.size(), 2);
        EXPECT_EQ(employee.m_Data.m_ActivityTools[1], 0);
        ASSERT_EQ(employee.m_Tools.m_Names.size(), 1);
        EXPECT_STREQ(employee.m_Tools.m_Names[0].GetText(), "crate.mesh");
        ASSERT_EQ(employee.m_Tools.m_Folders.size(), 1);
        EXPECT_STREQ(employee.m_Tools.m_Folders[0].GetText(), "tools/");
        pwdEmployeeRecord cut;
        const std::string bytes = withoutTools + tools.Data();
        // Dropping three bytes leaves "too" of the folder name, whose stored length still says 6.
        // The tool part may be absent as a whole, but once begun it must be complete.
        EXPECT_FALSE(ReadFrom(bytes.substr(0, bytes.size() - 3), cut));
    }
    // A record without the tool part has no tools.
    pwdEmployeeRecord employee;
    ASSERT_TRUE(ReadFrom(withoutTools, employee));
    EXPECT_EQ(employee.m_Data.m_ActivityTools.size(), 0);
    EXPECT_EQ(employee.m_Tools.m_Names.size(), 0);
    EXPECT_EQ(employee.m_Data.m_StaffKind, 1);
    EXPECT_EQ(employee.m_Data.m_Values[4], 6);
    EXPECT_EQ(employee.m_Data.m_Value8, 8);
    EXPECT_EQ(employee.m_Data.m_Value7, 7);
    EXPECT_EQ(employee.m_Data.m_Salary, 350);
    EXPECT_EQ(employee.m_Data.m_Value12, 12);
    EXPECT_STREQ(employee.m_Graph.m_NameD.GetText(), "d");
    EXPECT_STREQ(employee.m_Sound.m_Names[1].GetText(), "s2");
    EXPECT_EQ(employee.m_Sound.m_Values[1], 22);
}

TEST_F(RecordTest, ActionReadsItsListsAndStepsAndTerminatesTheShortName)
{
    pwdBytes b;
    b.Raw("ABCDEFGHIJKLMNOPQRST"); // 20 bytes, no terminator
    // The eight values run from 100 to 107, which is where the check on index 7 gets its number.
    b.Seq(1, 3).U8(1).I32(4).U8(1).Seq(5, 4).Seq(100, 8).U8(1);
    // Four counted lists follow each other: one entry of three values, two entries of three (4 to
    // 9), one entry of two (10 and 11), and an empty one. The closing 9 is a single value, so a
    // wrong entry size in any list would disturb it.
    b.I32(1).Seq(1, 3).I32(2).Seq(4, 6).I32(1).Seq(10, 2).I32(0).I32(9);
    b.I32(1); // one step
    // The step's single values are their member number plus 10: 11 for value 1, 12 for value 2, 15
    // to 19 for values 5 to 9, 21 for value 11. Between them sit two counted lists, the values 5
    // and 6 and one item holding 7, 8 and 9.
    b.I32(11).I32(2).I32(5).I32(6).I32(12).Str("bite").I32(1).Seq(7, 3).I32(13).I32(14).Seq(15, 5).I32(20).I32(21);
    pwdActionRecord action;
    ASSERT_TRUE(ReadFrom(b.Data(), action));
    // The name fills all 20 stored bytes, so the terminator has to be added behind them; without
    // it this comparison would run on into whatever follows.
    EXPECT_STREQ(action.m_ShortName, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(action.m_SetFlag, 1);
    EXPECT_EQ(action.m_EightValues[7], 107);
    ASSERT_EQ(action.m_ListB.size(), 2);
    EXPECT_EQ(action.m_ListB[1].m_Values[2], 9);
    ASSERT_EQ(action.m_ListC.size(), 1);
    EXPECT_EQ(action.m_ListC[0].m_Values[1], 11);
    EXPECT_EQ(action.m_ListD.size(), 0);
    EXPECT_EQ(action.m_Value9, 9);
    ASSERT_EQ(action.m_Steps.size(), 1);
    const pwdActionStep& step = action.m_Steps[0];
    EXPECT_EQ(step.m_Value1, 11);
    ASSERT_EQ(step.m_Values.size(), 2);
    EXPECT_EQ(step.m_Value2, 12);
    EXPECT_STREQ(step.m_Name.GetText(), "bite");
    ASSERT_EQ(step.m_Items.size(), 1);
    EXPECT_EQ(step.m_Items[0].m_Values[2], 9);
    EXPECT_EQ(step.m_Values5To9[4], 19);
    EXPECT_EQ(step.m_Value11, 21);
}

TEST_F(RecordTest, ActionWithAnOversizedStepCountIsRefused)
{
    DebugCapture capture;
    pwdBytes b;
    b.Raw(std::string(20, 'x')).Seq(1, 3).U8(0).I32(4).U8(0).Seq(5, 4).Seq(100, 8).U8(0);
    // The four lists are empty, value 9 follows, and then a count of 268435456 steps with no bytes
    // behind it.
    b.I32(0).I32(0).I32(0).I32(0).I32(9).I32(0x10000000);
    pwdActionRecord action;
    krBinaryReader reader(b.Data().data(), b.Size(), "steps.bai");
    EXPECT_FALSE(action.Read(reader));
    // What was read before the bad count stays in the record, while the step list remains empty
    // instead of being sized from the count.
    EXPECT_EQ(action.m_Value9, 9);
    EXPECT_EQ(action.m_Steps.size(), 0);
    EXPECT_NE(capture.Text().find("steps.bai"), std::string::npos);
}

namespace {

// Complete feature record in which only the kind text varies, so any difference between two reads
// comes from the kind alone.
pwdBytes FeatureBytes(const std::string& kind)
{
    pwdBytes b;
    b.I32(2).I32(3).I32(0).I32(3).U8(1).I32(300).I32(5).I32(500).I32(1).I32(4).I32(11).I32(1).Str(kind).I32(5);
    // Three judge kinds, stored as one byte each behind a 32-bit count, then the food key 7, the
    // action values 100 and 90, and two counted action names.
    b.I32(3).U8(0).U8(1).U8(2).I32(7).I32(100).I32(90).I32(2).Str("Eat").Str("Sleep");
    b.Seq(20, 3).Names("A", 8).Str("N1").I32(32).Names("B", 7).Seq(40, 3).Str("N2");
    // A list of lists: the outer count 2, an inner list with x and y, and an inner list with count
    // 0. The next 1 and 43 already belong to a separate list of numbers.
    b.I32(2).I32(2).Str("x").Str("y").I32(0).I32(1).I32(43);
    // As in the building record, sound value 2 (48) is stored ahead of value 1 (47).
    b.Names("s", 3).I32(48).I32(47).I32(49).Names("m", 2).U8(1);
    return b;
}

} // namespace

TEST_F(RecordTest, FeatureReadsItsFieldsAndDerivesTheSimpleFlag)
{
    pwdFeatureRecord feature;
    ASSERT_TRUE(ReadFrom(FeatureBytes("LunchBox").Data(), feature));
    const pwdFeatureData& d = feature.m_Data;
    EXPECT_EQ(d.m_Depth, 3);
    EXPECT_EQ(d.m_CageSizeClass, 3);
    EXPECT_EQ(d.m_Destructible, 1);
    EXPECT_EQ(d.m_CellShape, 4);
    EXPECT_EQ(d.m_SingleUse, 1);
    EXPECT_STREQ(d.m_Kind.GetText(), "LunchBox");
    EXPECT_EQ(d.m_JudgeParam, 5);
    ASSERT_EQ(d.m_JudgeKinds.size(), 3);
    EXPECT_EQ(d.m_JudgeKinds[2], 2);
    EXPECT_EQ(d.m_FoodKey, 7);
    EXPECT_EQ(feature.m_ActionValueA, 100);
    EXPECT_EQ(feature.m_ActionValueB, 90);
    ASSERT_EQ(feature.m_ActionNames.size(), 2);
    EXPECT_STREQ(feature.m_ActionNames[1].GetText(), "Sleep");
    EXPECT_EQ(feature.m_Graph.m_Value, 32);
    EXPECT_STREQ(feature.m_Graph.m_NamesB[6].GetText(), "B7");
    EXPECT_EQ(feature.m_Graph.m_Values2[2], 42);
    ASSERT_EQ(feature.m_Graph.m_NameLists.size(), 2);
    ASSERT_EQ(feature.m_Graph.m_NameLists[0].size(), 2);
    EXPECT_STREQ(feature.m_Graph.m_NameLists[0][1].GetText(), "y");
    // An empty inner list still takes its place in the outer one, so the outer size is 2.
    EXPECT_EQ(feature.m_Graph.m_NameLists[1].size(), 0);
    ASSERT_EQ(feature.m_Graph.m_List.size(), 1);
    EXPECT_EQ(feature.m_Sound.m_Value2, 48);
    EXPECT_EQ(feature.m_Sound.m_Value1, 47);
    EXPECT_EQ(feature.m_Value49, 49);
    EXPECT_EQ(feature.m_Flag52, 1);
    EXPECT_EQ(feature.m_Simple, 0);
    EXPECT_EQ(feature.m_Available, 1);

    struct Case {
        const char* kind;
        int simple;
    };
    // The flag is worked out from the kind text. All lower case "tile" and all capitals
    // "STATICBAIT" must count as simple beside the mixed-case names, while Judge, Cage and Rock
    // must not.
    for (const Case& c : {Case{"Judge", 0}, Case{"Cage", 0}, Case{"tile", 1}, Case{"STATICBAIT", 1},
                          Case{"AnimalBait", 1}, Case{"Waypoint", 1}, Case{"Teleport", 1}, Case{"Rock", 0}}) {
        pwdFeatureRecord f;
        ASSERT_TRUE(ReadFrom(FeatureBytes(c.kind).Data(), f)) << c.kind;
        EXPECT_EQ(f.m_Simple, c.simple) << c.kind;
    }
}

TEST_F(RecordTest, VisitorSkipsItsFirstValueAndStoresValueSixFirst)
{
    pwdBytes b;
    // The leading -12345 has no member and must be consumed without being kept; otherwise it would
    // end up in the first of values 1 to 4. The 6 before the 5 is the stored order of those two
    // values.
    b.I32(-12345).Seq(1, 4).I32(6).I32(5).F32(1.5f).F32(-0.5f).F32(0.5f).F32(1.0f).F32(2.0f).I32(7).I32(8);
    b.Seq(9, 7).Seq(20, 3);
    // Thirteen pairs alternating between the two name arrays, as in the animal and employee
    // records.
    for (int i = 1; i <= 13; ++i)
        b.Str("a" + std::to_string(i)).Str("b" + std::to_string(i));
    b.Str("c").Str("d").I32(0).Seq(30, 6).Names("s", 3);
    pwdVisitorRecord visitor;
    ASSERT_TRUE(ReadFrom(b.Data(), visitor));
    EXPECT_EQ(visitor.m_Data.m_Values1To4[0], 1);
    EXPECT_EQ(visitor.m_Data.m_Value6, 6);
    EXPECT_EQ(visitor.m_Data.m_Value5, 5);
    EXPECT_FLOAT_EQ(visitor.m_Data.m_NeedWeights[1], -0.5f);
    EXPECT_EQ(visitor.m_Data.m_Values9To15[6], 15);
    EXPECT_STREQ(visitor.m_Graph.m_NamesA[12].GetText(), "a13");
    EXPECT_STREQ(visitor.m_Graph.m_NamesB[12].GetText(), "b13");
    EXPECT_STREQ(visitor.m_Graph.m_NameD.GetText(), "d");
    EXPECT_EQ(visitor.m_Sound.m_Values[5], 35);
    EXPECT_STREQ(visitor.m_Sound.m_Names[2].GetText(), "s3");
}

TEST_F(RecordTest, GeneralParametersReadInFileOrder)
{
    pwdBytes b;
    // Value 6 is stored before value 5 here too; the 60 after them is the time scale.
    b.F32(120).F32(1800).F32(10).F32(0.02f).Str("Tavo").Names("crowd", 4).I32(6).I32(5).F32(60).I32(8).I32(9);
    for (int i = 0; i < 16; ++i)
        b.F32(static_cast<float>(i));
    b.Seq(1, 4);
    pwdGeneralParams general;
    // The fixture stops after the four further values, and the read still succeeds because the
    // visitor choice block behind them is optional.
    ASSERT_TRUE(ReadFrom(b.Data(), general));
    EXPECT_FLOAT_EQ(general.m_ShowTiming.m_AnnouncementLead, 1800.0f);
    EXPECT_STREQ(general.m_CrowdSounds[3].GetText(), "crowd4");
    EXPECT_EQ(general.m_Value6, 6);
    EXPECT_EQ(general.m_Value5, 5);
    EXPECT_FLOAT_EQ(general.m_TimeScale, 60.0f);
    EXPECT_EQ(general.m_Value9, 9);
    EXPECT_FLOAT_EQ(general.m_Table[15], 15.0f);
    EXPECT_EQ(general.m_FurtherValues[3], 4);
}

// The visitor choice block at the end of the general parameters: a file
// that ends before it keeps the defaults without a word; weights that would
// leave no random span, or are not numbers, are reported and the defaults
// kept; a block cut short is reported.
TEST_F(RecordTest, GeneralParametersEndWithTheVisitorChoiceBlock)
{
    pwdBytes head;
    head.F32(120).F32(1800).F32(10).F32(0.02f).Str("Tavo").Names("crowd", 4).I32(6).I32(5).F32(60).I32(8).I32(9);
    for (int i = 0; i < 16; ++i)
        head.F32(static_cast<float>(i));
    head.Seq(1, 4);
    // The expected defaults come from a freshly built object, so changing a default weight does
    // not require changing this test.
    const pwdVisitorChoice defaults;
    struct Case {
        const char* what;
        std::vector<float> block; // empty: the file ends before it
        std::size_t cut;          // bytes of the block left out
        bool read, reported, taken;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The span is the last weight minus the one before it: 10 to 11 gives exactly 1 and is
    // accepted, 10 to 10.5 gives 0.5 and is refused. The case with the bad number has a wide span,
    // 10 to 20, so only that number can cause its refusal.
    const Case cases[] = {
        {"an older file", {}, 0, true, false, false},
        {"a usable block", {2, 3, 4, 5, 6, 10, 11}, 0, true, false, true},
        {"a block with a further value after it, as files once had",
         {2, 3, 4, 5, 6, 10, 11, 900},
         0,
         true,
         false,
         true},
        {"a random span below 1", {2, 3, 4, 5, 6, 10, 10.5f}, 0, true, true, false},
        {"a weight that is no number", {nan, 3, 4, 5, 6, 10, 20}, 0, true, true, false},
        {"a block cut short", {2, 3, 4, 5, 6, 10, 11}, 6, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pwdBytes b = head;
        for (float f : c.block)
            b.F32(f);
        // Seven weights take 28 bytes; leaving out 6 keeps 22, which is five whole weights and
        // half of the sixth.
        const std::string bytes = b.Cut(b.Size() - c.cut);
        // A new capture for each case, so that a report from one case is not counted for the next.
        DebugCapture capture;
        pwdGeneralParams general;
        krBinaryReader reader(bytes.data(), bytes.size(), "general.bgd");
        // Read is called directly because the case with the further value 900 may leave bytes
        // unread, which ReadFrom would count as a failure.
        EXPECT_EQ(general.Read(reader), c.read);
        // The parameters ahead of the block must survive even when the block itself is refused or
        // cut short.
        EXPECT_EQ(general.m_FurtherValues[3], 4);
        EXPECT_EQ(capture.Text().find("general.bgd") != std::string::npos, c.reported) << capture.Text();
        const pwdVisitorChoice& got = general.m_VisitorChoice;
        // The weights are taken all together or not at all: in the cut case the five that arrived
        // whole are dropped as well. The choice on taken also keeps the empty block of the first
        // case from being indexed.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(got.m_Weights[i], c.taken ? c.block[static_cast<std::size_t>(i)] : defaults.m_Weights[i]) << i;
    }
}

TEST_F(RecordTest, StringsEndAtTheirFirstZeroAndShortStringsKeepTheOldText)
{
    pwdLandscapeObjectRecord object;
    object.m_Names[2].Assign("old");
    pwdBytes b;
    // The second string has a stored length of 5 with a zero inside, so the length must be passed
    // explicitly when building it. The third announces 50 bytes but only 5 follow.
    b.Seq(1, 4).Str("").Str(std::string("ab\0cd", 5)).I32(50).Raw("short");
    krBinaryReader reader(b.Data().data(), b.Size(), "strings.blf");
    DebugCapture capture;
    EXPECT_FALSE(object.Read(reader));
    EXPECT_STREQ(object.m_Names[0].GetText(), "");
    EXPECT_STREQ(object.m_Names[1].GetText(), "ab");
    // The five bytes that did arrive must not replace or mix with the earlier text.
    EXPECT_STREQ(object.m_Names[2].GetText(), "old");
}
