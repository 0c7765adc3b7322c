// The game residents: saved forms under every version gate, class tags,
// truncated forms, the life-cycle notifications, show templates and the
// sector of a cell.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/TavoResident/trsAnimal.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsEmployee.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsResidentObserver.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "APPLI/Src/TavoResident/trsVisitor.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/Src/SimuActor/saGridObject.h"
#include "support/EngineTest.h"

namespace {

// Shared by the handler and the tests. SetUp clears it, and a test that loads several bad forms
// clears it again before each load.
int g_Warnings = 0;
// Registered as a plain function without a context argument, which is why the count is a global.
void CountWarning(krErrorInfo*) { ++g_Warnings; }

// Little-endian int32 form built field by field.
std::vector<unsigned char> Form(std::initializer_list<std::int32_t> values)
{
    krTestMemoryStream s;
    for (std::int32_t v : values)
        s.PutInt32(v);
    return s.Bytes();
}

std::vector<unsigned char> Cat(std::vector<unsigned char> a, const std::vector<unsigned char>& b)
{
    // The first vector is taken by value, so appending changes only this copy and not the
    // caller's.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The tests use the saved form as a resident's state: equal bytes before and after a refused load
// mean that no saved field changed. A field outside the form needs a check of its own.
std::vector<unsigned char> Saved(const trsResident& r)
{
    krTestMemoryStream s;
    EXPECT_TRUE(r.SaveData(s));
    return s.Bytes();
}

bool Load(trsResident& r, const std::vector<unsigned char>& bytes, std::int32_t version)
{
    // The stream ends with this call, so a test that checks how far the reader got makes its own
    // stream and calls LoadData itself.
    krTestMemoryStream s(bytes);
    return r.LoadData(s, version);
}

// A genotype form of the current layout (18 allele pairs).
std::vector<unsigned char> GenotypeForm(std::int32_t base)
{
    krTestMemoryStream s;
    // Pair g holds base + 2g and base + 2g + 1. With base 1 the last pair, 17, holds 35 and 36.
    for (int i = 0; i < 36; ++i)
        s.PutInt32(base + i);
    return s.Bytes();
}

// Residents made by CreateInstance come from the engine's memory manager.
struct EngineDelete {
    // A plain delete would not match the memory manager the instance came from. Residents that a
    // test makes with new or make_unique keep the default deleter instead.
    void operator()(trsResident* r) const { krDELETE(r); }
};
using Instance = std::unique_ptr<trsResident, EngineDelete>;

// The argument only chooses the class; none of its values are carried over into the new resident.
Instance NewInstance(const trsResident& r) { return Instance(static_cast<trsResident*>(r.CreateInstance())); }

class trsResidentTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The base comes first because it provides m_pRegistry. The handler has to be in place
        // before the first load, or warnings would go uncounted.
        EngineTest::SetUp();
        m_pRegistry->Register(krERR_WARNING, "Warning", CountWarning);
        g_Warnings = 0;
        saIDProvider::Create();
    }
    void TearDown() override
    {
        // Reverse order of SetUp. Residents local to a test are gone by now, which matters because
        // freeing a registered one takes its id out of the provider.
        saIDProvider::Destroy();
        EngineTest::TearDown();
    }
};

// Each class filled with distinct values, saved at the current version and
// read back into a fresh resident: the same form, and registered under its
// simulation id.
TEST_F(trsResidentTest, EveryClassReadsBackWhatItWrote)
{
    // The simulation ids differ from class to class, so an entry left behind by one resident
    // cannot pass for that of the next.
    std::vector<std::function<std::unique_ptr<trsResident>()>> makers = {
        [] {
            auto d = std::make_unique<trsDinosaur>();
            d->SetSimulationID(41);
            d->m_SimulatedObjectID = 42;
            d->m_BehaviorValue1 = 7;
            d->m_BehaviorValue2 = 8;
            d->m_BehaviorValue3 = 9;
            // Gene g gets g + 1 and -g, for example 6 and -5 for gene 5, so swapped alleles or
            // shifted pairs change the form.
            for (int g = 0; g < saGENE_COUNT; ++g)
                d->m_Genotype.Set(g, g + 1, -g);
            return std::unique_ptr<trsResident>(std::move(d));
        },
        [] {
            auto v = std::make_unique<trsVisitor>();
            v->SetSimulationID(51);
            v->m_SimulatedObjectID = 52;
            v->m_TypeIndex = 2;
            v->m_AppearanceIndex = 3;
            v->m_ProfileIndex = 4;
            return std::unique_ptr<trsResident>(std::move(v));
        },
        [] {
            auto e = std::make_unique<trsEmployee>();
            e->SetSimulationID(61);
            e->m_SimulatedObjectID = 62;
            return std::unique_ptr<trsResident>(std::move(e));
        },
        [] {
            auto a = std::make_unique<trsAnimal>();
            a->SetSimulationID(71);
            a->m_SimulatedObjectID = 72;
            a->m_DesignIndex = 5;
            return std::unique_ptr<trsResident>(std::move(a));
        },
        [] {
            auto s = std::make_unique<trsShow>();
            s->SetSimulationID(81);
            s->m_DesignIndex = 3;
            s->m_Corner1X = 10;
            s->m_Corner2Y = 40;
            // The fields are element id, second id, feature design, cell x, cell y and
            // orientation. The saved form orders them differently: there the orientation comes
            // right after the design.
            s->AddPlacement({1, 2, 3, 4, 5, 1});
            s->AddPlacement({6, 7, 8, 9, 10, 3});
            s->m_SimulationValue = 82;
            s->m_BehaviorValue = 83;
            return std::unique_ptr<trsResident>(std::move(s));
        },
        [] {
            auto f = std::make_unique<trsFence>();
            f->SetSimulationID(91);
            f->m_DesignIndex = 21; // kept as it is at the current version
            f->m_Corner1Y = -4;
            f->AddPlacement({11, 12, 13, 14, 15, 2});
            f->m_SimulationValue = 92;
            f->m_BehaviorValue = 93;
            return std::unique_ptr<trsResident>(std::move(f));
        },
        [] {
            auto b = std::make_unique<trsBuilding>();
            b->SetSimulationID(101);
            b->m_SimulatedObjectID = 102;
            b->m_DesignIndex = 33;
            b->m_X = 300;
            b->m_Y = 400;
            b->m_Orientation = 3;
            return std::unique_ptr<trsResident>(std::move(b));
        },
    };
    for (auto& make : makers) {
        std::unique_ptr<trsResident> original = make();
        const auto bytes = Saved(*original);
        Instance copy = NewInstance(*original);
        // The stream is kept at hand because its position must end at the form's size: a reader
        // that left bytes over would put the next resident in a save out of step.
        krTestMemoryStream in(bytes);
        ASSERT_TRUE(copy->LoadData(in, 53)) << original->GetClassName();
        EXPECT_EQ(in.Tell(), bytes.size()) << original->GetClassName();
        EXPECT_EQ(Saved(*copy), bytes) << original->GetClassName();
        // The original carries the same id but was never registered; only loading enters a
        // resident, so the id must lead to the copy.
        EXPECT_EQ(g_pIDProvider->Get(static_cast<std::uint32_t>(original->GetSimulationID())), copy.get());
        copy.reset();
        // The freed resident's id no longer names it.
        EXPECT_EQ(g_pIDProvider->Get(static_cast<std::uint32_t>(original->GetSimulationID())), nullptr);
    }
    EXPECT_EQ(g_Warnings, 0);
}

TEST_F(trsResidentTest, DinosaurVersionGates)
{
    // Version 36: no behaviour values (simulation id + offsets).
    trsDinosaur old;
    // The fields are simulation id 100, object id 5, the tag and the genotype. The three values
    // missing from the form become 9990, 10090 and 20093.
    ASSERT_TRUE(Load(old, Cat(Form({100, 5, trsKIND_DINOSAUR}), GenotypeForm(1)), 36));
    EXPECT_EQ(old.m_BehaviorValue1, 100 + 9890);
    EXPECT_EQ(old.m_BehaviorValue2, 100 + 9990);
    EXPECT_EQ(old.m_BehaviorValue3, 100 + 19993);
    EXPECT_EQ(old.m_SimulatedObjectID, 5);
    EXPECT_EQ(old.m_Genotype[17].m_AlleleB, 36);
    // Version 37: the values are read.
    trsDinosaur now;
    // From version 37 the three behaviour values stand between the object id and the tag, and
    // nothing is derived from the id any more.
    ASSERT_TRUE(Load(now, Cat(Form({100, 5, 1, 2, 3, trsKIND_DINOSAUR}), GenotypeForm(1)), 37));
    EXPECT_EQ(now.m_BehaviorValue1, 1);
    EXPECT_EQ(now.m_BehaviorValue3, 3);
    // Version 1: no mobile part; the tag and genotype of the oldest layout.
    trsDinosaur first;
    krTestMemoryStream s;
    s.PutInt32(trsKIND_DINOSAUR);
    // 32 + 4 + 4 + 12 = 52 values. The dropped ones must still be in the form, or the reader would
    // run off its end.
    for (int i = 0; i < 52; ++i) // 16 pairs, 4 dropped, 2 pairs, 12 dropped
        s.PutInt32(i);
    ASSERT_TRUE(Load(first, s.Bytes(), 1));
    // Without a mobile part there is no id to read, so it stays 0 and the derived value is 0 +
    // 9890.
    EXPECT_EQ(first.GetSimulationID(), 0);
    EXPECT_EQ(first.m_BehaviorValue1, 9890);
}

TEST_F(trsResidentTest, FenceWallDesignsAndValuesFollowTheVersion)
{
    struct Case {
        std::int32_t version, design, expectedDesign;
    };
    // Up to version 19 wall design 21 becomes 0 and 8 becomes 1, while 5 stays; from version 20
    // the number is taken as it stands.
    for (const Case c : {Case{19, 21, 0}, Case{19, 8, 1}, Case{19, 5, 5}, Case{20, 21, 21}, Case{20, 8, 8}}) {
        trsFence f;
        // Base, static part with 0 placements, tag, the second copy.
        const auto bytes = Form({30, 99, 1, 2, 3, 4, 0, trsKIND_FENCE, c.design, 11, 12, 13, 14, 66});
        ASSERT_TRUE(Load(f, bytes, c.version)) << c.version;
        EXPECT_EQ(f.m_DesignIndex, c.expectedDesign) << c.version << " " << c.design;
        // The second copy of the corners wins.
        EXPECT_EQ(f.m_Corner1X, 11);
        EXPECT_EQ(f.m_Corner2Y, 14);
        EXPECT_EQ(f.m_SimulationValue, 66);
        // No behaviour value is stored at these versions, so it is derived from the id: 30 + 55422
        // = 55452.
        EXPECT_EQ(f.m_BehaviorValue, 30 + 55422);
    }
}

TEST_F(trsResidentTest, PlacementIdsFollowTheVersion)
{
    // Version 2: no element id, no second id.
    trsShow v2;
    // After the id come the static design and four corners (all 0), the count 1 and the placement.
    // The missing element id reads as 0, which makes the second id 0 + 7777.
    ASSERT_TRUE(Load(v2, Form({1, 0, 0, 0, 0, 0, 1, /*design*/ 4, /*orient*/ 2, 5, 6, trsKIND_SHOW, 9}), 2));
    ASSERT_EQ(v2.m_Placements.size(), 1u);
    EXPECT_EQ(v2.m_Placements[0], (trsFeaturePlacement{0, 7777, 4, 5, 6, 2}));
    EXPECT_EQ(v2.m_BehaviorValue, 1 + 63332);
    // Version 3: the element id is read, the second id derived from it.
    trsShow v3;
    // The 20 after the count is the element id, so the second id becomes 7797.
    ASSERT_TRUE(Load(v3, Form({1, 0, 0, 0, 0, 0, 1, 20, 4, 2, 5, 6, trsKIND_SHOW, 9}), 3));
    EXPECT_EQ(v3.m_Placements[0], (trsFeaturePlacement{20, 20 + 7777, 4, 5, 6, 2}));
    // Version 1: the static part has no placements; the show's follow its
    // tag in the order design, x, y, orientation.
    trsShow v1;
    // The static part ends with the corners here. The count 2 comes after the tag, followed by (4,
    // 5, 6, 1) and (8, 9, 10, 3).
    ASSERT_TRUE(Load(v1, Form({1, 0, 0, 0, 0, 0, trsKIND_SHOW, 2, 4, 5, 6, 1, 8, 9, 10, 3}), 1));
    ASSERT_EQ(v1.m_Placements.size(), 2u);
    EXPECT_EQ(v1.m_Placements[0], (trsFeaturePlacement{0, 7777, 4, 5, 6, 1}));
    EXPECT_EQ(v1.m_Placements[1], (trsFeaturePlacement{0, 7777, 8, 9, 10, 3}));
    // Nothing follows the last placement in this form, so the simulation value is 0 and not a
    // leftover read.
    EXPECT_EQ(v1.m_SimulationValue, 0);
}

TEST_F(trsResidentTest, VisitorAnimalAndBuildingVersionGates)
{
    trsVisitor v4;
    // Set beforehand so that the 0 below proves that loading clears a field its version does not
    // store, where skipping it would leave 9.
    v4.m_ProfileIndex = 9;
    ASSERT_TRUE(Load(v4, Form({3, 4, trsKIND_VISITOR, 1, 2}), 4));
    EXPECT_EQ(v4.m_ProfileIndex, 0);
    EXPECT_EQ(v4.m_AppearanceIndex, 2);
    trsVisitor v5;
    ASSERT_TRUE(Load(v5, Form({3, 4, trsKIND_VISITOR, 1, 2, 6}), 5));
    EXPECT_EQ(v5.m_ProfileIndex, 6);

    // Version 50 reads no animal design: the trailing value stays unread.
    trsAnimal a50;
    // Position 8 means that two int32 values were read. In a real save the third would belong to
    // whatever comes next, so taking it would shift the rest.
    krTestMemoryStream s50(Form({3, 4, 8}));
    ASSERT_TRUE(a50.LoadData(s50, 50));
    EXPECT_EQ(a50.m_DesignIndex, 0);
    EXPECT_EQ(s50.Tell(), 8u);
    trsAnimal a51;
    ASSERT_TRUE(Load(a51, Form({3, 4, 8}), 51));
    EXPECT_EQ(a51.m_DesignIndex, 8);

    struct Case {
        std::int32_t design, x, y;
    };
    // At version 1 a building of design 33 moves by 100 on both axes, (300, 400) to (400, 500);
    // design 32 stays where it was.
    for (const Case c : {Case{33, 400, 500}, Case{32, 300, 400}}) {
        trsBuilding b;
        ASSERT_TRUE(Load(b, Form({trsKIND_BUILDING, c.design, 300, 400, 2}), 1));
        EXPECT_EQ(b.m_X, c.x);
        EXPECT_EQ(b.m_Y, c.y);
        EXPECT_EQ(b.m_Orientation, 2);
    }
    trsBuilding b2;
    // From version 2 the simulation and object ids come before the tag, and design 33 keeps its
    // stored position.
    ASSERT_TRUE(Load(b2, Form({7, 8, trsKIND_BUILDING, 33, 300, 400, 2}), 2));
    EXPECT_EQ(b2.m_X, 300);
    EXPECT_EQ(b2.GetSimulationID(), 7);
}

// A form with another class's tag is refused whole and never changes the
// class registration.
TEST_F(trsResidentTest, AWrongClassTagIsRefused)
{
    struct Case {
        std::function<trsResident*()> make;
        std::vector<unsigned char> bytes;
    };
    // In these forms the wrong tag comes after the ids and, for show and fence, after the static
    // part, so the reader already holds good values when it has to refuse.
    const Case cases[] = {
        {[] { return new trsShow; }, Form({1, 2, 3, 4, 5, 6, 0, trsKIND_FENCE, 7, 8})},
        {[] { return new trsFence; }, Form({1, 2, 3, 4, 5, 6, 0, 99, 2, 3, 4, 5, 6, 7, 8})},
        {[] { return new trsVisitor; }, Form({1, 2, trsKIND_DINOSAUR, 1, 2, 3})},
        {[] { return new trsDinosaur; }, Cat(Form({1, 2, 3, 4, 5, trsKIND_VISITOR}), GenotypeForm(0))},
        {[] { return new trsBuilding; }, Form({1, 2, -1, 4, 5, 6, 7})},
    };
    for (const Case& c : cases) {
        // Made with plain new, so the default deleter is the right one here, unlike for instances
        // from CreateInstance.
        std::unique_ptr<trsResident> r(c.make());
        const auto before = Saved(*r);
        const std::int32_t classID = r->GetClassID();
        g_Warnings = 0;
        EXPECT_FALSE(Load(*r, c.bytes, 53)) << r->GetClassName();
        EXPECT_GE(g_Warnings, 1) << r->GetClassName();
        EXPECT_EQ(Saved(*r), before) << r->GetClassName();
        EXPECT_EQ(r->GetClassID(), classID);
        // The form carried id 1 ahead of the tag. A resident that kept it would claim an id
        // although its load had failed.
        EXPECT_EQ(r->GetSimulationID(), 0);
    }
}

// Every proper prefix of a valid form is refused with a report and leaves
// the resident as it was.
TEST_F(trsResidentTest, TruncatedFormsAreRefusedWhole)
{
    trsShow show;
    show.SetSimulationID(5);
    show.AddPlacement({1, 2, 3, 4, 5, 0});
    show.m_BehaviorValue = 6;
    trsDinosaur dino;
    dino.SetSimulationID(7);
    dino.m_Genotype.Set(4, 10, 11);
    trsBuilding building;
    building.SetSimulationID(8);
    trsVisitor visitor;
    visitor.SetSimulationID(9);
    trsFence fence;
    fence.SetSimulationID(10);
    trsAnimal animal;
    animal.SetSimulationID(11);
    for (trsResident* source :
         std::initializer_list<trsResident*>{&show, &dino, &building, &visitor, &fence, &animal}) {
        const auto full = Saved(*source);
        // Steps of 3 against four-byte values reach each offset within a value: cuts 0, 3, 6 and 9
        // fall at offsets 0, 3, 2 and 1.
        for (std::size_t cut = 0; cut < full.size(); cut += 3) {
            Instance target = NewInstance(*source);
            const auto before = Saved(*target);
            g_Warnings = 0;
            EXPECT_FALSE(Load(*target, {full.begin(), full.begin() + static_cast<long>(cut)}, 53))
                << source->GetClassName() << " cut at " << cut;
            // Exactly one report per refusal: a reader that went on after the first failed read
            // would warn again for later fields.
            EXPECT_EQ(g_Warnings, 1) << source->GetClassName() << " cut at " << cut;
            EXPECT_EQ(Saved(*target), before) << source->GetClassName() << " cut at " << cut;
        }
    }
    // Nothing of the refused forms was registered.
    EXPECT_EQ(g_pIDProvider->GetEntryCount(), 0u);
}

TEST_F(trsResidentTest, PlacementCountsOutOfRangeAreRefused)
{
    // One below the range, one above it and the largest int32. The count comes from the file, so
    // it must be checked before it is used as a size.
    for (std::int32_t count : {-1, trsMAX_PLACEMENTS + 1, 0x7FFFFFFF}) {
        trsFence f;
        g_Warnings = 0;
        EXPECT_FALSE(Load(f, Form({1, 2, 3, 4, 5, 6, count}), 53)) << count;
        EXPECT_EQ(g_Warnings, 1);
        EXPECT_TRUE(f.m_Placements.empty());
    }
}

TEST_F(trsResidentTest, RemovePlacementKeepsTheOrderAndIgnoresBadIndices)
{
    trsShow s;
    for (int i = 0; i < 4; ++i)
        s.AddPlacement({i, 0, 0, 0, 0, 0});
    s.RemovePlacement(1);
    s.RemovePlacement(-1);
    // Three placements are left after the first removal, with ids 0, 2 and 3, so index 3 is now
    // one past the end and must be ignored.
    s.RemovePlacement(3);
    ASSERT_EQ(s.m_Placements.size(), 3u);
    EXPECT_EQ(s.m_Placements[0].m_ElementID, 0);
    EXPECT_EQ(s.m_Placements[1].m_ElementID, 2);
    EXPECT_EQ(s.m_Placements[2].m_ElementID, 3);
}

// The life cycle as the observers see it.
class Recorder : public trsResidentObserver {
public:
    std::string log;
    void OnResidentEntered(trsResident*) override { log += "E"; }
    void OnResidentLeaving(trsResident*) override { log += "L"; }
    // The letter's case records whether the resident already counted as announced when the
    // observers were told: C for the first time, c for a repeat.
    void OnResidentCreated(trsResident* r) override { log += r->IsAnnounced() ? "c" : "C"; }
    void OnResidentReleased(trsResident*) override { log += "R"; }
    void OnResidentSelected(trsResident*) override { log += "S"; }
    void OnResidentUnselected(trsResident*) override { log += "U"; }
};

// A scene element that writes the marks it is given.
class MarkRecordingElement : public trsSceneElement {
public:
    void SetMark(bool mark) override { marks += mark ? "1" : "0"; }
    void ShowTeam(std::int32_t, std::int32_t) override {}
    std::string marks;
};

TEST_F(trsResidentTest, ObserversHearTheLifeCycleInListOrder)
{
    Recorder first, second;
    trsResidentObserverList list;
    list.push_back(&first);
    list.push_back(&second);
    // The global points at a list local to this test, so it has to be cleared before the test
    // returns.
    g_pResidentObservers = &list;

    trsDinosaur d;
    d.SetID(12);
    EXPECT_EQ(d.GetID(), 12);
    // Not announced, no element: selection does nothing.
    d.OnSelect();
    d.AssignID();
    EXPECT_TRUE(d.IsAnnounced());
    const std::int32_t id = d.GetSimulationID();
    EXPECT_GT(id, 0);
    EXPECT_EQ(g_pIDProvider->Get(static_cast<std::uint32_t>(id)), &d);
    // Announced but no element: still nothing.
    d.OnSelect();
    MarkRecordingElement element;
    // Only the element is given. Selection needs both an announced resident and an element, and
    // from here on both are there.
    d.Bind(nullptr, &element, nullptr, nullptr, nullptr, 0, 0, 0);
    d.OnSelect();
    d.OnUnselect();
    // A second announcement keeps the id.
    d.AssignID();
    EXPECT_EQ(d.GetSimulationID(), id);
    // Unregistering unselects (the framework's), then the observers hear
    // that the resident leaves.
    EXPECT_TRUE(d.Unregister());
    // AssignID gives E and C, selecting S, unselecting U. The second AssignID gives only c,
    // without entering again, and Unregister gives U and then L.
    EXPECT_EQ(first.log, "ECSUcUL");
    EXPECT_EQ(second.log, first.log);
    // 1 and 0 come from selecting and unselecting, the last 0 from Unregister, which takes the
    // mark off even when it is already off.
    EXPECT_EQ(element.marks, "100");

    // The checks above are EXPECTs, so a failed one does not skip this line. The resident is
    // destroyed after it, with no observers left to tell.
    g_pResidentObservers = nullptr;
}

krStringList Lines(std::initializer_list<const char*> lines)
{
    krStringList list;
    for (const char* l : lines)
        list.Add(l);
    return list;
}

TEST_F(trsResidentTest, ShowTemplatesGiveTheArena)
{
    trsShow s;
    // The template gives only the arena's size, so the first corner has to be set before reading:
    // 100 + 24 = 124 and 200 + 16 = 216.
    s.m_Corner1X = 100;
    s.m_Corner1Y = 200;
    // After the size 24 by 16 come design 3 and the placement count 2. A placement line holds
    // design, orientation, x and y. Then comes the team count 1 with a key line and a value line,
    // so team 1 maps to 2.
    ASSERT_TRUE(s.ReadTemplateLines(
        Lines({"KEY", "7", "-2", "1", "0", "0", "0", "24", "16", "3", "2", "5 1 2 3", "6 0 10 11", "1", "1", "2"}),
        "t"));
    EXPECT_EQ(s.m_DesignIndex, 3);
    EXPECT_EQ(s.m_Corner2X, 124);
    EXPECT_EQ(s.m_Corner2Y, 216);
    EXPECT_EQ(s.m_TemplateValue1, 7);
    EXPECT_EQ(s.m_TemplateValue2, -2);
    ASSERT_EQ(s.m_Placements.size(), 2u);
    EXPECT_EQ(s.m_Placements[0].m_FeatureDesign, 5);
    EXPECT_EQ(s.m_Placements[0].m_Orientation, 1);
    EXPECT_EQ(s.m_Placements[0].m_CellX, 2);
    EXPECT_EQ(s.m_Placements[1].m_CellY, 11);
    EXPECT_EQ(s.m_Placements[1].m_ElementID, 0);
    ASSERT_EQ(s.m_Teams.size(), 1u);
    EXPECT_EQ(s.m_Teams[1], 2);

    // N = 0 and M = 0: no placements and an empty team table.
    ASSERT_TRUE(s.ReadTemplateLines(Lines({"K", "0", "0", "0", "0", "0", "0", "4", "4", "1", "0", "0"}), "t"));
    EXPECT_TRUE(s.m_Placements.empty());
    EXPECT_TRUE(s.m_Teams.empty());
}

TEST_F(trsResidentTest, ShortOrDamagedTemplatesChangeNothing)
{
    const std::initializer_list<const char*> bad[] = {
        {"K", "1", "2"},                                                         // ends in the header
        {"K", "1", "2", "0", "0", "0", "0", "4", "4", "1", "3", "1 0 0 0"},      // fewer placements than counted
        {"K", "1", "2", "0", "0", "0", "0", "4", "4", "1", "1", "1 0 x 0", "0"}, // a placement without numbers
        {"K", "1", "2", "0", "0", "0", "0", "4", "4", "1", "0", "2", "1", "1"},  // fewer team lines than counted
        {"K", "1", "2", "0", "0", "0", "0", "4", "4", "1", "-1", "0"},           // a negative count
        {"K", "1", "2", "0", "0", "0", "0", "4", "4", "1", "0", "99999999"},     // a huge team count
    };
    for (const auto& lines : bad) {
        trsShow s;
        // The resident holds a placement beforehand, so a reader that clears its list before it
        // has checked the template would be caught.
        s.AddPlacement({1, 2, 3, 4, 5, 0});
        const auto before = Saved(s);
        g_Warnings = 0;
        EXPECT_FALSE(s.ReadTemplateLines(Lines(lines), "bad"));
        EXPECT_EQ(g_Warnings, 1);
        EXPECT_EQ(Saved(s), before);
        // The second line is "1" in all six templates, so a reader that stored values as it went
        // would leave 1 here.
        EXPECT_EQ(s.m_TemplateValue1, 0);
    }
    pwdShowTemplate missing;
    // The path names a file that this test does not create, so the failure comes from opening it
    // and not from its lines.
    missing.m_Path.Assign((Scratch() / "missing.shw").string().c_str());
    trsShow s;
    EXPECT_FALSE(s.ReadTemplate(missing));
}

TEST(trsSectorOfCell, GivesTheSectorAndClampsCellsOffTheGrid)
{
    struct Case {
        std::int32_t x, y, sector;
    };
    // Sectors are 64 cells wide, 15 to a row: (130, 70) lies in column 2 of row 1, so 1 * 15 + 2 =
    // 17. Cell 960 would be column 15 and is held at 14; negative cells go to 0.
    for (const Case c : {Case{130, 70, 17}, Case{0, 0, 0}, Case{63, 63, 0}, Case{64, 0, 1}, Case{959, 959, 224},
                         Case{960, 0, 14}, Case{1023, 64, 29}, Case{0, 1023, 210}, Case{-1, -70, 0},
                         Case{0x7FFFFFFF, 0x7FFFFFFF, 224}, Case{-0x7FFFFFFF - 1, 130, 30}}) {
        EXPECT_EQ(trsSectorOfCell(c.x, c.y), c.sector) << c.x << "," << c.y;
    }
}

TEST_F(trsResidentTest, MobileResidentsTrackTheSectorOfTheirCell)
{
    trsVisitor v;
    EXPECT_EQ(v.GetSector(), -1);
    EXPECT_FALSE(v.SectorChanged()); // nothing bound
    saGridObject object;
    object.m_CellX = 130;
    object.m_CellY = 70;
    object.m_Id = 77;
    v.Bind(nullptr, nullptr, nullptr, nullptr);
    // The qualified call reaches the mobile part's Bind, which takes the grid object and copies
    // its id 77 into the resident.
    v.trsMobileResident::Bind(&object, nullptr);
    EXPECT_EQ(v.m_SimulatedObjectID, 77);
    // Compares the cell's sector, 17, with the stored -1. Only UpdateSector stores the new one, so
    // the change keeps being reported until it is called.
    EXPECT_TRUE(v.SectorChanged());
    v.UpdateSector();
    EXPECT_EQ(v.GetSector(), 17);
    // 150 / 64 is still column 2, so a move within the sector does not count as a change.
    object.m_CellX = 150;
    EXPECT_FALSE(v.SectorChanged());
}

} // namespace
