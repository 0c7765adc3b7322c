// The world manager over the shipped design data and island: creation with
// parts, the per-frame arrivals and deaths, deletion, template shows, and
// the world section of the saves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsAnimal.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsEmployee.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "APPLI/Src/TavoResident/trsVisitor.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/SimuPark/spParkTestSupport.h"
#include "SIMU/Src/SimuActor/saAnimal.h"
#include "SIMU/Src/SimuAttraction/stElement.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "core/krNumber.h"
#include "krResident/src/wdNameCtrl.h"
#include "krResident/src/wdPrototype.h"
#include "krResident/src/wdPrototypeInit.h"
#include "krResident/src/wdResidentCtrl.h"
#include "krResident/src/wdSelectCtrl.h"

namespace {

// Design indices of the shipped data.
constexpr int kFenceWood = 0, kShowArena = 3;
constexpr int kCage = 1, kStaticBait = 3, kJudge = 7, kHuntJudge = 8;
// These are places in the building designs, while the line above counts places in the feature
// designs, so kRestaurant and kCage can both be 1 without meaning the same thing.
constexpr int kViewPoint = 5, kStand = 6, kEntrance = 10, kRestaurant = 1;
constexpr int kKeeper = 0;

// A scene element the recording scene makes: the residents ask it for
// their selection mark and a show's team colours.
class WorldTestElement : public trsSceneElement {
public:
    // Keeps the last mark set, which lets the arrivals test see both the selection of a dinosaur
    // and its loss.
    void SetMark(bool mark) override { marked = mark; }
    void ShowTeam(std::int32_t, std::int32_t) override {}
    bool marked = false;
};

// The world manager's services, recording their calls in one log and
// answering made-up parts that nobody dereferences (show and fence
// behaviours are none: the residents read their ids), except scene
// elements, which are real.
struct ServiceLog {
    std::vector<std::string> log;
    // What RecordingBehaviors answers when it is asked for a dinosaur's values. A test changes
    // them here and then looks for them in the resident and in the next AddDinosaur call.
    std::int32_t dinosaurValues[3] = {0, 0, 0};
    std::uintptr_t next = 0;
    // A deque does not move its elements when it grows at the end, so the pointers given out stay
    // valid. Nothing is taken out either, so a test can still read the mark of an element whose
    // resident is gone.
    std::deque<WorldTestElement> elements;

    template <class T>
    T* Part(const char* what)
    {
        log.push_back(what);
        // The made-up addresses are 64, 128, 192 and so on: not null, and different for each part,
        // so residents can hold and compare them. They point at no object and must not be
        // followed.
        return reinterpret_cast<T*>(++next * 64u);
    }
    trsSceneElement* Element(const char* what)
    {
        log.push_back(what);
        return &elements.emplace_back();
    }
    void Note(const char* what) { log.push_back(what); }
    // Compares whole entries, so counting anim.Create does not include anim.CreateForLoad, and an
    // entry with values matches only with the same values in the same order.
    int Count(const std::string& what) const
    {
        int n = 0;
        for (const std::string& s : log)
            n += s == what;
        return n;
    }
};

// Base of the four recorders. They hold references to one ServiceLog, so the entries of different
// services stand in one list in the order of the calls, which is what lets a test check the order
// across services.
class Recorder {
public:
    // Inside the initialisers the name log means the parameter, not the member, so the member log
    // is bound to the string list inside the ServiceLog. The ServiceLog must outlive the recorder.
    explicit Recorder(ServiceLog& log) : m_Log(log), log(log.log), dinosaurValues(log.dinosaurValues) {}

protected:
    template <class T>
    T* Part(const char* what)
    {
        return m_Log.Part<T>(what);
    }
    trsSceneElement* Element(const char* what) { return m_Log.Element(what); }
    void Note(const char* what) { m_Log.Note(what); }
    ServiceLog& m_Log;
    std::vector<std::string>& log;
    std::int32_t* dinosaurValues;
};

class RecordingBehaviors : public Recorder, public pwdBehaviorPort {
public:
    using Recorder::Recorder;
    // The parameters arrive in the order 1, 3, 2 and are logged as they arrive: kept values 11,
    // 22, 33 give the entry "beh.AddDinosaur 11 33 22". A second entry, beh.part, follows from the
    // making of the part.
    apDinosaurBehavior* AddDinosaur(saDinosaur*, std::int32_t v1, std::int32_t v3, std::int32_t v2) override
    {
        log.push_back("beh.AddDinosaur " + std::to_string(v1) + " " + std::to_string(v3) + " " + std::to_string(v2));
        return Part<apDinosaurBehavior>("beh.part");
    }
    void RemoveDinosaur(apDinosaurBehavior*) override { Note("beh.RemoveDinosaur"); }
    // Answers the values of the shared log for whichever dinosaur is asked about, so set them
    // before the rebuild that is to pick them up.
    void GetDinosaurValues(apDinosaurBehavior*, std::int32_t values[3]) override
    {
        std::memcpy(values, dinosaurValues, 3 * sizeof(std::int32_t));
    }
    apVisitorBehavior* AddVisitor(saVisitor*) override { return Part<apVisitorBehavior>("beh.AddVisitor"); }
    void RemoveVisitor(apVisitorBehavior*) override { Note("beh.RemoveVisitor"); }
    apEmployeeBehavior* AddEmployee(saEmployee*) override { return Part<apEmployeeBehavior>("beh.AddEmployee"); }
    void RemoveEmployee(apEmployeeBehavior*) override { Note("beh.RemoveEmployee"); }
    asShowBehavior* AddShow(stShow*, const pwdActionSet&, const pwdActionSet&, std::int32_t) override
    {
        Note("beh.AddShow");
        return nullptr;
    }
    void RemoveShow(asShowBehavior*) override { Note("beh.RemoveShow"); }
    asFenceBehavior* AddFence(stFence*, const pwdActionSet&, const pwdActionSet&, std::int32_t) override
    {
        Note("beh.AddFence");
        return nullptr;
    }
    void RemoveFence(asFenceBehavior*) override { Note("beh.RemoveFence"); }
    void RegisterShowItem(asShowBehavior*, stElement*, const pwdFeatureRecord*) override { Note("beh.ShowItem"); }
    void UnregisterShowItem(asShowBehavior*, std::int32_t) override { Note("beh.ShowItemGone"); }
    void RegisterFenceItem(asFenceBehavior*, stElement*, const pwdFeatureRecord*) override { Note("beh.FenceItem"); }
    void UnregisterFenceItem(asFenceBehavior*, std::int32_t) override { Note("beh.FenceItemGone"); }
    void OnBuildingRemoved(spBuilding*) override { Note("beh.BuildingRemoved"); }
};

class RecordingScene : public Recorder, public pwdScenePort {
public:
    using Recorder::Recorder;
    trsSceneElement* AddDinosaur(saDinosaur*, apDinosaurBehavior*) override { return Element("scene.AddDinosaur"); }
    void RemoveDinosaur(trsSceneElement*) override { Note("scene.RemoveDinosaur"); }
    trsSceneElement* CreateDinosaurElement(saDinosaur*) override { return Element("scene.PreviewElement"); }
    trsSceneElement* AddVisitor(const pwdVisitorRecord*, saVisitor*) override { return Element("scene.AddVisitor"); }
    void RemoveVisitor(trsSceneElement*) override { Note("scene.RemoveVisitor"); }
    trsSceneElement* AddEmployee(const pwdEmployeeRecord*, saEmployee*, const pwdDesignDataBase*) override
    {
        return Element("scene.AddEmployee");
    }
    void RemoveEmployee(trsSceneElement*) override { Note("scene.RemoveEmployee"); }
    trsSceneElement* AddAnimal(const pwdAnimalRecord*, saAnimal*) override { return Element("scene.AddAnimal"); }
    void RemoveAnimal(trsSceneElement*) override { Note("scene.RemoveAnimal"); }
    trsSceneElement* AddShow(const pwdWallRecord*, stShow*) override { return Element("scene.AddShow"); }
    void RemoveShow(trsSceneElement*) override { Note("scene.RemoveShow"); }
    trsSceneElement* AddFence(const pwdWallRecord*, stFence*) override { return Element("scene.AddFence"); }
    void RemoveFence(trsSceneElement*) override { Note("scene.RemoveFence"); }
    void RebuildWalls(trsSceneElement*) override { Note("scene.RebuildWalls"); }
    trsSceneElement* AddBuilding(const pwdBuildingRecord*, spBuilding*) override
    {
        return Element("scene.AddBuilding");
    }
    trsSceneElement* AddAnimatedBuilding(const pwdBuildingRecord*, spBuilding*, trsSceneElement*) override
    {
        return Element("scene.AddAnimatedBuilding");
    }
    void RemoveBuilding(trsSceneElement*) override { Note("scene.RemoveBuilding"); }
    void AddLandscapeObject(trsSceneElement*, const pwdFeatureRecord*, stElement*) override { Note("scene.AddObject"); }
    void RemoveLandscapeObject(trsSceneElement*, std::int32_t) override { Note("scene.RemoveObject"); }
    bool HoldsFeatureGraphic(trsSceneElement*, trsSceneElement*) override { return false; }
    void AddFXSequence(trsAnimator*, saDinosaur*) override { Note("scene.AddFX"); }
    void RemoveFXSequence(saDinosaur*) override { Note("scene.RemoveFX"); }
    void ApplySkin(saDinosaur*, pwdSkinSetup&) override { Note("scene.ApplySkin"); }
    void ReleaseSkin(pwdSkinSetup&) override { Note("scene.ReleaseSkin"); }
    void CreateMoneyEffect(const float*) override { Note("scene.Money"); }
    // The effect's name is part of the entry, so a test can count one effect, such as
    // "scene.Effect death.ini".
    void PlayEffect(const char* name, const float*) override { log.push_back(std::string("scene.Effect ") + name); }
    // Fills in all three coordinates, so a caller that goes on to place an effect there reads
    // defined values.
    void GetPosition(trsSceneElement*, float position[3]) override { position[0] = position[1] = position[2] = 0.0f; }
};

class RecordingAnimation : public Recorder, public pwdAnimationPort {
public:
    using Recorder::Recorder;
    trsAnimator* CreateAnimator(trsSceneElement*, const pwdSkinSetup&) override
    {
        return Part<trsAnimator>("anim.Create");
    }
    // Has an entry of its own, which keeps animators made for a load apart from those made for a
    // new or rebuilt dinosaur.
    trsAnimator* CreateAnimatorForLoad(trsSceneElement*, const pwdSkinSetup&) override
    {
        return Part<trsAnimator>("anim.CreateForLoad");
    }
    void RemoveAnimator(trsAnimator*) override { Note("anim.Remove"); }
};

class RecordingAudio : public Recorder, public pwdAudioPort {
public:
    using Recorder::Recorder;
    // Sound counts as on, and the creation test relies on it: its expected order includes
    // audio.AddDinosaur.
    bool IsSoundOn() const override { return true; }
    trsDinosaurSound* AddDinosaur(saDinosaur*) override { return Part<trsDinosaurSound>("audio.AddDinosaur"); }
    void RemoveDinosaur(trsDinosaurSound*) override { Note("audio.RemoveDinosaur"); }
    trsVisitorSound* AddVisitor(saVisitor*) override { return Part<trsVisitorSound>("audio.AddVisitor"); }
    void RemoveVisitor(trsVisitorSound*) override { Note("audio.RemoveVisitor"); }
    trsPersonSound* AddEmployee(const pwdEmployeeRecord*, saEmployee*) override
    {
        return Part<trsPersonSound>("audio.AddEmployee");
    }
    void RemoveEmployee(trsPersonSound*) override { Note("audio.RemoveEmployee"); }
    trsAttractionSound* AddShow(stShow*, const pwdVisitorRecord*) override
    {
        return Part<trsAttractionSound>("audio.AddShow");
    }
    void RemoveShow(trsAttractionSound*) override { Note("audio.RemoveShow"); }
    trsAttractionSound* AddFence(stFence*, const pwdVisitorRecord*) override
    {
        return Part<trsAttractionSound>("audio.AddFence");
    }
    void RemoveFence(trsAttractionSound*) override { Note("audio.RemoveFence"); }
    void AddFeatureSound(trsAttractionSound*, stElement*, const pwdFeatureRecord*) override
    {
        Note("audio.AddFeature");
    }
    void RemoveFeatureSound(trsAttractionSound*, std::int32_t) override { Note("audio.RemoveFeature"); }
    void RegisterBoundBuilding(trsAttractionSound*, spBuilding*) override { Note("audio.Bound"); }
    void UnregisterBoundBuilding(trsAttractionSound*, spBuilding*) override { Note("audio.Unbound"); }
};

// Sets up a park from the simulation's test base, the resident controllers and a world manager
// whose four services are recorders. Tests act on the world through m_pWorld, then compare the
// residents, the simulation objects behind them and the log of service calls.
class pwdWorldManagerTest : public sptest::ParkTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because MakeWorld at the end hands m_pSim to the world
        // manager.
        sptest::ParkTest::SetUp();
        // Resident ids start afresh for each test. If this fails, the test body is not run, but
        // TearDown still is, and resetting the pointers that are still empty does nothing.
        ASSERT_TRUE(wdResidentCtrl::RestartIDs());
        m_pPrototype = std::make_unique<wdPrototype>();
        // The prototypes are registered once the wdPrototype object exists, and those of the world
        // manager follow below, both before a resident is made.
        wdPrototypeInit::RegisterAll();
        m_pNames = std::make_unique<wdNameCtrl>();
        m_pResidents = std::make_unique<wdResidentCtrl>();
        m_pResidents->CreateWorld();
        m_pSelect = std::make_unique<wdSelectCtrl>();
        pwdWorldManager::RegisterPrototypes();
        MakeWorld();
    }
    void TearDown() override
    {
        // The world goes first and the controllers follow in the reverse of the order they were
        // made, so the world manager can still reach them while it takes its residents down. The
        // simulation of the base class goes last.
        m_pWorld.reset();
        m_pSelect.reset();
        m_pResidents.reset();
        m_pNames.reset();
        m_pPrototype.reset();
        sptest::ParkTest::TearDown();
    }
    void MakeWorld()
    {
        // The old world must be gone before the new one is built. With the assignment alone,
        // make_unique would build the second manager while the first was still alive.
        m_pWorld.reset();
        // The manager gets plain pointers to the recorders, which stay owned by the fixture.
        m_pWorld = std::make_unique<pwdWorldManager>(m_pSim.get(), &m_Behaviors, &m_Scene, &m_Animation, &m_Audio);
        m_pWorld->Init(g_DesignPaths);
    }
    // Turns a name into the path of a shipped genotype: "Trike" becomes
    // DATA\Design\Scenario\Genotype\Trike.gen.
    saGenotype Genotype(const char* name)
    {
        saGenotype g;
        g.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + name + ".gen").c_str());
        return g;
    }
    // Adds up the seven lists kept by kind. The result should equal the size of GetResidents,
    // which the creation test checks, so a resident missing from either side shows.
    std::size_t Total() const
    {
        return m_pWorld->GetDinosaurs().size() + m_pWorld->GetVisitors().size() + m_pWorld->GetEmployees().size() +
               m_pWorld->GetAnimals().size() + m_pWorld->GetShows().size() + m_pWorld->GetFences().size() +
               m_pWorld->GetBuildings().size();
    }
    // A park of every kind: a fence with a view point, a show with a judge,
    // a cage and seats, the entrance, a restaurant, a keeper, a visitor and
    // a dinosaur.
    void BuildPark()
    {
        // The profile comes first because the visitor made at the end names profile 0. It carries
        // the key of visitor design 0, which is how a visitor gets its type.
        m_pSim->AddVisitorProfile(m_pWorld->GetDesignDataBase()->m_VisitorTypes[0].GetKey(), 100, 40);
        m_pFence = m_pWorld->CreateFence(kFenceWood, 520, 530, 570, 580);
        // The third value is the design index of the feature, 9 for the rock, as it is kJudge and
        // kCage further down.
        trsFeaturePlacement rock{0, 0, 9, 5, 5, 0};
        m_pWorld->AddFeature(m_pFence, rock, true);
        m_pShow = m_pWorld->CreateShow(kShowArena, 400, 520, 460, 580);
        trsFeaturePlacement judge{0, 0, kJudge, 5, 5, 0}, cage{0, 0, kCage, 10, 10, 0};
        m_pWorld->AddFeature(m_pShow, judge, true);
        m_pWorld->AddFeature(m_pShow, cage, true);
        m_pWorld->CreateBuilding(kEntrance, 500, 500, 0);
        m_pWorld->CreateBuilding(kRestaurant, 480, 507, 0);
        // A bound building is given the attraction it serves, so the show and the fence must stand
        // already. The stand lies 5 cells past the show's far x corner of 460, and the view point
        // 5 cells past the fence's 570.
        m_pWorld->CreateBoundBuilding(kStand, 465, 540, 0, m_pShow);
        m_pWorld->CreateBoundBuilding(kViewPoint, 575, 540, 0, m_pFence);
        m_pWorld->CreateEmployee(kKeeper);
        m_pWorld->CreateDinosaur(Genotype("Trike"));
        // The visitor is made after the entrance, because a new visitor is placed at the
        // entrance's inner access.
        auto* visitor = static_cast<trsVisitor*>(CreateVisitor(0));
        ASSERT_NE(visitor, nullptr);
    }
    // Makes a visitor directly, without the park's arrival list. The profile index must be set
    // before AssignID, since that call announces the resident and builds its parts from the
    // profile.
    trsResident* CreateVisitor(std::int32_t profile)
    {
        rsResidentID handle;
        handle.CreateResident(trsKIND_VISITOR);
        auto* r = static_cast<trsVisitor*>(handle.Get());
        r->m_ProfileIndex = profile;
        r->AssignID();
        return r;
    }

    // Declared before the recorders that refer to it, and these before the world that uses them,
    // so destruction in reverse order never leaves one holding a reference to something gone.
    ServiceLog m_Services;
    RecordingBehaviors m_Behaviors{m_Services};
    RecordingScene m_Scene{m_Services};
    RecordingAnimation m_Animation{m_Services};
    RecordingAudio m_Audio{m_Services};
    std::unique_ptr<wdPrototype> m_pPrototype;
    std::unique_ptr<wdNameCtrl> m_pNames;
    std::unique_ptr<wdResidentCtrl> m_pResidents;
    std::unique_ptr<wdSelectCtrl> m_pSelect;
    std::unique_ptr<pwdWorldManager> m_pWorld;
    // Set by BuildPark and not owned. After DestroyAll the pointer is stale, so a test that loads
    // the world again must fetch the fence and the show anew from the lists.
    trsFence* m_pFence = nullptr;
    trsShow* m_pShow = nullptr;
};

// Makes one dinosaur alone to compare its service calls exactly, then a whole park to check that
// each resident has its simulation object as soon as its creation call returns.
TEST_F(pwdWorldManagerTest, EveryCreationAttachesItsPartsBeforeReturning)
{
    // Setting up the world may have left entries, and the comparison below is with the whole log.
    m_Services.log.clear();
    trsDinosaur* dino = m_pWorld->CreateDinosaur(Genotype("Trike"));
    ASSERT_NE(dino, nullptr);
    EXPECT_TRUE(dino->IsAnnounced());
    EXPECT_TRUE(dino->m_NewDinosaur);
    ASSERT_NE(dino->GetDinosaur(), nullptr);
    EXPECT_NE(dino->GetAnimator(), nullptr);
    EXPECT_NE(dino->GetSceneElement(), nullptr);
    // The dinosaur's parts in their order; values 1, 3, 2 go to the behaviour.
    const std::vector<std::string> order = {"beh.AddDinosaur 0 0 0", "beh.part",         "scene.AddDinosaur",
                                            "audio.AddDinosaur",     "scene.ApplySkin",  "anim.Create",
                                            "scene.AddFX",           "scene.ReleaseSkin"};
    // Equality of the whole list also catches an extra call. The skin setup is applied before the
    // animator is made from it and released only as the last step.
    EXPECT_EQ(m_Services.log, order);

    BuildPark();
    for (trsShow* s : m_pWorld->GetShows())
        EXPECT_NE(s->GetShow(), nullptr);
    for (trsFence* f : m_pWorld->GetFences())
        EXPECT_NE(f->GetFence(), nullptr);
    // The entrance, the restaurant, the stand and the view point.
    ASSERT_EQ(m_pWorld->GetBuildings().size(), 4u);
    for (trsBuilding* b : m_pWorld->GetBuildings()) {
        EXPECT_TRUE(b->IsAnnounced());
        EXPECT_NE(b->GetBuilding(), nullptr) << b->m_DesignIndex;
    }
    ASSERT_EQ(m_pWorld->GetEmployees().size(), 1u);
    EXPECT_NE(m_pWorld->GetEmployees()[0]->GetEmployee(), nullptr);
    ASSERT_EQ(m_pWorld->GetVisitors().size(), 1u);
    EXPECT_NE(m_pWorld->GetVisitors()[0]->GetVisitor(), nullptr);
    // The judge and the cage; the stand is a building bound to the show and does not count as one
    // of its elements.
    EXPECT_EQ(m_pShow->GetShow()->m_Elements.size(), 2u);
    // One for the stand and one for the view point; the entrance and the restaurant are bound to
    // nothing.
    EXPECT_EQ(m_Services.Count("audio.Bound"), 2);
    // A new visitor stands where the park let it in, at the entrance's
    // inner access (the start cell (10, 10) lies far off the roads, a
    // walk across the island); a new employee starts on cell (10, 10).
    const spBuilding* entrance = Park().GetEntrance();
    ASSERT_NE(entrance, nullptr);
    EXPECT_EQ(m_pWorld->GetVisitors()[0]->GetVisitor()->GetCellX(), entrance->m_Access2X);
    EXPECT_EQ(m_pWorld->GetVisitors()[0]->GetVisitor()->GetCellY(), entrance->m_Access2Y);
    EXPECT_EQ(m_pWorld->GetEmployees()[0]->GetEmployee()->GetCellY(), 10);
    // Ten residents here: the nine of BuildPark and the dinosaur made before it.
    EXPECT_EQ(m_pWorld->GetResidents().size(), Total());
    // The finders answer the bound parts.
    EXPECT_EQ(m_pWorld->FindDinosaurBySimu(dino->GetDinosaur()), dino);
    EXPECT_EQ(m_pWorld->FindShowBySimu(m_pShow->GetShow()), m_pShow);
    EXPECT_EQ(m_pWorld->FindResidentByGraphic(dino->GetSceneElement()), dino);
    // Asking for null finds no fence, even though one stands in the park.
    EXPECT_EQ(m_pWorld->FindFenceBySimu(nullptr), nullptr);
}

// Calls AssignID on residents that already have their parts. The parts are removed and made anew,
// but the resident object stays, keeps its place in the list and carries its position and
// behaviour values over to the new parts.
TEST_F(pwdWorldManagerTest, AnnouncingAgainRebuildsThePartsInPlace)
{
    trsDinosaur* dino = m_pWorld->CreateDinosaur(Genotype("Trike"));
    const float heading[2] = {0.0f, 1.0f};
    // Moves the dinosaur to a chosen cell, so that a rebuild that forgot the position would show
    // as a different cell.
    dino->GetDinosaur()->SetCell(300, 320, heading);
    // Three different values, so that a swap of any two would be seen.
    m_Services.dinosaurValues[0] = 11;
    m_Services.dinosaurValues[1] = 22;
    m_Services.dinosaurValues[2] = 33;
    m_Services.log.clear();
    // This rebuild must fetch the values from the old behaviour before removing it; they end up in
    // the resident, as the check for 11 shows.
    dino->AssignID();
    EXPECT_EQ(m_Services.Count("scene.RemoveDinosaur"), 1);
    EXPECT_EQ(m_Services.Count("anim.Create"), 1);
    ASSERT_NE(dino->GetDinosaur(), nullptr);
    EXPECT_EQ(dino->GetDinosaur()->GetCellX(), 300);
    EXPECT_EQ(dino->GetDinosaur()->GetCellY(), 320);
    EXPECT_EQ(dino->m_BehaviorValue1, 11);
    // The next rebuild hands the kept values on in the order 1, 3, 2.
    dino->AssignID();
    // The log has not been cleared since the first rebuild, so the count covers both: exactly one
    // of the two calls carried 11 33 22.
    EXPECT_EQ(m_Services.Count("beh.AddDinosaur 11 33 22"), 1);
    EXPECT_EQ(m_pWorld->GetDinosaurs().size(), 1u);

    m_pSim->AddVisitorProfile(m_pWorld->GetDesignDataBase()->m_VisitorTypes[0].GetKey(), 100, 40);
    auto* visitor = static_cast<trsVisitor*>(CreateVisitor(0));
    // The same for a visitor: it is moved to cell (40, 50), and the rebuild must leave it there
    // and not place it as a newcomer.
    visitor->GetVisitor()->SetPosition(40, 50);
    visitor->AssignID();
    EXPECT_EQ(visitor->GetVisitor()->GetCellX(), 40);
    EXPECT_EQ(visitor->GetVisitor()->GetCellY(), 50);
    EXPECT_EQ(m_pWorld->GetVisitors().size(), 1u);
}

// Puts entries into the park's arrival and death lists by hand and lets Tick fetch them, first
// without an entrance and then with one. The selected dinosaur is the one that dies, so its end
// must also clear the selection.
TEST_F(pwdWorldManagerTest, ArrivalsBecomeVisitorsAndDeathsAreQueuedOnceTheParkHasAnEntrance)
{
    m_pSim->AddVisitorProfile(m_pWorld->GetDesignDataBase()->m_VisitorTypes[0].GetKey(), 100, 40);
    trsDinosaur* dino = m_pWorld->CreateDinosaur(Genotype("Trike"));
    m_pSelect->Select(rsResidentID(dino->GetID()));
    // The selected dinosaur's own scene element shows the mark.
    const auto* element = static_cast<const WorldTestElement*>(dino->GetSceneElement());
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->marked);
    spPark& park = Park();
    // An arrival is the index of a visitor profile, so these two ask for two visitors of profile
    // 0.
    park.m_Arrivals.push_back(0);
    park.m_Arrivals.push_back(0);
    // A death names the simulation's dinosaur; the manager has to find the resident that belongs
    // to it.
    park.m_Deaths.push_back(dino->GetDinosaur());
    park.m_Events = 1;
    // No entrance: both lists wait.
    m_pWorld->Tick(0.1f);
    EXPECT_EQ(park.m_Arrivals.size(), 2u);
    EXPECT_EQ(m_pWorld->GetVisitors().size(), 0u);
    EXPECT_EQ(m_pWorld->GetDinosaurs().size(), 1u);

    m_pWorld->CreateBuilding(kEntrance, 500, 500, 0);
    ASSERT_NE(park.GetEntrance(), nullptr);
    // Set again just before the second frame, so that this frame is run with the same park state
    // as the first except for the entrance.
    park.m_Events = 1;
    m_pWorld->Tick(0.1f);
    EXPECT_TRUE(park.m_Arrivals.empty());
    EXPECT_TRUE(park.m_Deaths.empty());
    ASSERT_EQ(m_pWorld->GetVisitors().size(), 2u);
    for (trsVisitor* v : m_pWorld->GetVisitors()) {
        EXPECT_EQ(v->m_ProfileIndex, 0);
        // The type is worked out from the profile: profile 0 was added with the key of visitor
        // design 0.
        EXPECT_EQ(v->m_TypeIndex, 0);
        // The look is only checked against the range of the design's appearances, since the test
        // does not fix which one is taken.
        EXPECT_GE(v->m_AppearanceIndex, 0);
        EXPECT_LT(v->m_AppearanceIndex, m_pWorld->GetDesignDataBase()->m_VisitorTypes[0].m_Appearances.size());
        ASSERT_NE(v->GetVisitor(), nullptr);
        EXPECT_EQ(v->GetVisitor()->GetCellX(), park.GetEntrance()->m_Access2X) << "not let in at the entrance";
        EXPECT_EQ(v->GetVisitor()->GetCellY(), park.GetEntrance()->m_Access2Y);
    }
    EXPECT_TRUE(m_pWorld->GetDinosaurs().empty());
    EXPECT_EQ(m_Services.Count("scene.Effect death.ini"), 1);
    EXPECT_TRUE(m_pSelect->GetSelection().empty());
    // The dinosaur is gone, but its element still lives in the log's deque, so the mark can be
    // read.
    EXPECT_FALSE(element->marked);

    // A visitor that has left the park goes at the next frame.
    m_pWorld->GetVisitors()[0]->GetVisitor()->m_Gone = 1;
    // With no park events reported the visitor must still go, so the check for departed visitors
    // cannot depend on m_Events.
    park.m_Events = 0;
    m_pWorld->Tick(0.1f);
    EXPECT_EQ(m_pWorld->GetVisitors().size(), 1u);
}

TEST_F(pwdWorldManagerTest, DestroyAllEmptiesEveryList)
{
    BuildPark();
    // One dinosaur, one visitor, one keeper, one show, one fence and four buildings.
    ASSERT_EQ(Total(), 9u);
    m_pWorld->DestroyAll();
    EXPECT_EQ(Total(), 0u);
    EXPECT_TRUE(m_pWorld->GetResidents().empty());
    // Every part went back: the simulation holds no object of the world.
    EXPECT_TRUE(Park().m_Deaths.empty());
    EXPECT_EQ(m_Services.Count("scene.RemoveBuilding"), 4);
    // The rock of the fence and the judge and cage of the show, taken out one by one.
    EXPECT_EQ(m_Services.Count("scene.RemoveObject"), 3);
    // Of the residents in this park only the dinosaur has an animator.
    EXPECT_EQ(m_Services.Count("anim.Remove"), 1);
}

// Deletes the show of a full park. The stand bound to it must go too, while the view point, bound
// to the fence, stays.
TEST_F(pwdWorldManagerTest, DeletingAnAttractionTakesTheBuildingsThatServeIt)
{
    BuildPark();
    m_pWorld->DeleteAttraction(m_pShow);
    // The lists are checked only after the flush, which carries out the deletions still pending.
    g_pResidentCtrl->FlushDestroyed();
    EXPECT_TRUE(m_pWorld->GetShows().empty());
    // Four buildings less the stand.
    ASSERT_EQ(m_pWorld->GetBuildings().size(), 3u);
    for (trsBuilding* b : m_pWorld->GetBuildings())
        EXPECT_NE(b->m_DesignIndex, kStand);
}

// Builds up a show with a hunt judge, a bait and a cage, then adds a fight judge. The placements
// of the resident and the elements of the simulated show must shrink and grow together, because an
// index into one list is used for the other.
TEST_F(pwdWorldManagerTest, ASecondJudgeReplacesTheFirstAndTakesWhatRefusesIt)
{
    trsShow* show = m_pWorld->CreateShow(kShowArena, 400, 520, 460, 580);
    trsFeaturePlacement hunt{0, 0, kHuntJudge, 5, 5, 0}, bait{0, 0, kStaticBait, 20, 20, 0},
        cage{0, 0, kCage, 30, 30, 0}, judge{0, 0, kJudge, 40, 40, 0};
    ASSERT_NE(m_pWorld->AddFeature(show, hunt, true), nullptr);
    ASSERT_NE(m_pWorld->AddFeature(show, bait, true), nullptr);
    ASSERT_NE(m_pWorld->AddFeature(show, cage, true), nullptr);
    ASSERT_EQ(show->m_Placements.size(), 3u);
    // The placement was given without an element id; adding the feature fills it in and so ties
    // the placement to its simulated element.
    EXPECT_NE(show->m_Placements[0].m_ElementID, 0);
    // The fight judge (kind 5): the hunt judge goes, and the bait, which
    // refuses a fight judge.
    ASSERT_NE(m_pWorld->AddFeature(show, judge, true), nullptr);
    // Three placements lose the hunt judge and the bait and gain the new judge, which leaves two.
    // The cage moves up from index 2 to 0 and the judge is appended at 1.
    ASSERT_EQ(show->m_Placements.size(), 2u);
    EXPECT_EQ(show->m_Placements[0].m_FeatureDesign, kCage);
    EXPECT_EQ(show->m_Placements[1].m_FeatureDesign, kJudge);
    ASSERT_EQ(show->GetShow()->m_Elements.size(), 2u);
    EXPECT_TRUE(show->GetShow()->m_Elements[1]->IsKind("Judge"));
    // Removing the judge keeps the cage (it accepts a show without judge).
    m_pWorld->RemoveFeature(show, 1);
    // The index 1 meant the judge's placement, so the cage at 0 keeps its place.
    ASSERT_EQ(show->m_Placements.size(), 1u);
    EXPECT_EQ(show->GetShow()->m_Elements.size(), 1u);
    // Out of range removes nothing.
    m_pWorld->RemoveFeature(show, 7);
    EXPECT_EQ(show->m_Placements.size(), 1u);
}

// Creates the fight arena at each of the four rotations and compares the placements with those
// computed from the file, then creates the capture arena to check the animals of its live baits.
TEST_F(pwdWorldManagerTest, TemplateShowsAreRotatedAsTheirCoordinatesSay)
{
    krStringList names;
    names.Add("fight01");
    names.Add("capture01");
    // The names' order sets the template indices used below: 0 is fight01 and 1 is capture01.
    m_pWorld->GetShowDataBase()->LoadTemplates(names);
    krStringList lines;
    ASSERT_TRUE(pwdReadShowLines("data/design/scenario/show/fight01.shw", lines));
    const pwdDesignDataBase& design = *m_pWorld->GetDesignDataBase();

    // Only the odd rotations turn the placements. Rotations 0 and 2 leave them as the file has
    // them, and 1 and 3 give the same turned result.
    struct Case {
        int rotation;
        bool quarter;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    for (const Case& c : cases) {
        trsShow* show = m_pWorld->CreateShowFromTemplate(400, 520, c.rotation, 0);
        ASSERT_NE(show, nullptr) << c.rotation;
        // fight01: 35 x 35, cages (1, o 0, 4, 12) and (1, o 2, 24, 12), judge (11, o 0, 14, 2).
        EXPECT_EQ(show->m_Corner2X, 435);
        EXPECT_EQ(show->m_Corner2Y, 555);
        ASSERT_EQ(show->m_Placements.size(), 3u) << c.rotation;
        const int h = 35;
        // The depth enters the formula because a placement names one corner of the feature, and
        // after a quarter turn the depth runs along x.
        const int cageDepth = design.m_Features[kCage].m_Data.m_Depth;
        const int judgeDepth = design.m_Features[kJudge].m_Data.m_Depth;
        // A quarter turn makes the new x = h - y - depth + 1, the new y = the old x, and the
        // orientation one more. The first cage at (4, 12) with orientation 0 thus goes to x = 24 -
        // depth, y = 4, orientation 1; the judge at (14, 2) goes to x = 34 - depth, y = 14.
        struct Expected {
            int x, y, o;
        } plain[] = {{4, 12, 0}, {24, 12, 2}, {14, 2, 0}},
          turned[] = {{h - 12 - cageDepth + 1, 4, 1}, {h - 12 - cageDepth + 1, 24, 3}, {h - 2 - judgeDepth + 1, 14, 1}};
        for (int i = 0; i < 3; ++i) {
            const Expected& e = c.quarter ? turned[i] : plain[i];
            EXPECT_EQ(show->m_Placements[i].m_CellX, e.x) << c.rotation << " " << i;
            EXPECT_EQ(show->m_Placements[i].m_CellY, e.y) << c.rotation << " " << i;
            EXPECT_EQ(show->m_Placements[i].m_Orientation, e.o) << c.rotation << " " << i;
            EXPECT_NE(show->m_Placements[i].m_ElementID, 0);
        }
        EXPECT_EQ(show->GetShow()->m_Elements.size(), 3u);
        // The teams of the file: element 0 team 0, element 1 team 1.
        EXPECT_EQ(show->m_Teams[1], 1);
        // The arena is removed before the next round, since each round builds on the same cells
        // from (400, 520).
        m_pWorld->DeleteAttraction(show);
        g_pResidentCtrl->FlushDestroyed();
    }
    // The capture arena's live baits get their animals.
    trsShow* capture = m_pWorld->CreateShowFromTemplate(400, 520, 0, 1);
    ASSERT_NE(capture, nullptr);
    // One animal resident for each of the arena's two live baits.
    EXPECT_EQ(m_pWorld->GetAnimals().size(), 2u);
    for (trsAnimal* a : m_pWorld->GetAnimals()) {
        EXPECT_NE(a->GetAnimal(), nullptr);
        EXPECT_NE(a->GetFeature(), nullptr);
    }
    // The animal is named by the feature it belongs to, and only that one goes: two animals become
    // one.
    m_pWorld->DeleteBaitAnimal(m_pWorld->GetAnimals()[0]->GetFeature());
    g_pResidentCtrl->FlushDestroyed();
    EXPECT_EQ(m_pWorld->GetAnimals().size(), 1u);
    // A template index without template makes nothing.
    EXPECT_EQ(m_pWorld->CreateShowFromTemplate(400, 520, 0, 5), nullptr);
}

// Every shipped arena is built with the judge of its own kind (its show
// type), keeps every feature its file places (none refused by that judge),
// and an arena whose judge waits for a bait to be taken holds one.
TEST_F(pwdWorldManagerTest, EveryShippedArenaHasTheJudgeOfItsShowType)
{
    krStringList names;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("data/design/scenario/show"))
        if (entry.path().extension() == ".shw") {
            // The path and the name are added in the same step. The directory gives its entries in
            // no fixed order, so this is what keeps files[i] and template i the same arena.
            files.push_back(entry.path().string());
            names.Add(entry.path().stem().string().c_str());
        }
    ASSERT_FALSE(files.empty());
    pwdShowDataBase* shows = m_pWorld->GetShowDataBase();
    shows->LoadTemplates(names);
    ASSERT_EQ(shows->GetCount(), static_cast<int>(files.size()));
    for (int i = 0; i < shows->GetCount(); ++i) {
        SCOPED_TRACE(files[static_cast<std::size_t>(i)]);
        krStringList lines;
        ASSERT_TRUE(pwdReadShowLines(files[static_cast<std::size_t>(i)].c_str(), lines));
        ASSERT_GT(lines.size(), 10);
        const int placements = static_cast<int>(krTextToInt(lines[10].GetBuffer()));
        const std::int32_t type = shows->GetTemplate(i)->m_Value1;
        EXPECT_GE(type, 1);
        EXPECT_LE(type, 6);
        // Each arena is built unrotated on the same ground, and so must be deleted at the end of
        // its round.
        trsShow* show = m_pWorld->CreateShowFromTemplate(400, 520, 0, i);
        ASSERT_NE(show, nullptr);
        stShow* simulated = show->GetShow();
        EXPECT_EQ(simulated->GetJudgeKind(), type) << "the judge is not of the show's type";
        // A feature that the judge refuses would be missing among the elements, making their
        // number smaller than the count in the file.
        EXPECT_EQ(static_cast<int>(simulated->m_Elements.size()), placements) << "a feature was refused";
        for (const stElement* element : simulated->m_Elements)
            EXPECT_TRUE(element->Accepts(type)) << element->m_pFeature->m_Name.GetBuffer();
        // Validate works out m_Problem, so it is called before the field is read.
        simulated->Validate();
        EXPECT_NE(simulated->m_Problem, stPROBLEM_NO_BAIT) << "no bait for the judge to wait for";
        m_pWorld->DeleteAttraction(show);
        g_pResidentCtrl->FlushDestroyed();
    }
}

// Saves the world, empties it and reads it back into the same park.
TEST_F(pwdWorldManagerTest, AWorldSectionReadBackRecreatesTheResidentsWithTheirBoundBuildings)
{
    // One park serves both rounds: the second saves what the first has read back, this time as a
    // world file.
    BuildPark();
    for (bool world : {false, true}) {
        krTestMemoryStream out;
        ASSERT_TRUE(m_pWorld->Save(out, world));
        // The ids are noted before DestroyAll, because the two residents cannot be asked
        // afterwards.
        const std::int32_t showId = m_pShow->GetSimulationID();
        const std::int32_t fenceId = m_pFence->GetSimulationID();
        m_pWorld->DestroyAll();
        ASSERT_EQ(Total(), 0u);
        out.Rewind();
        ASSERT_TRUE(m_pWorld->Load(out, spSAVE_VERSION, world)) << world;
        EXPECT_EQ(out.Tell(), out.Bytes().size());
        // A world file holds no visitors.
        EXPECT_EQ(Total(), world ? 8u : 9u);
        ASSERT_EQ(m_pWorld->GetShows().size(), 1u);
        ASSERT_EQ(m_pWorld->GetFences().size(), 1u);
        // The old pointers name destroyed residents, so both are taken from the lists again.
        m_pShow = m_pWorld->GetShows()[0];
        m_pFence = m_pWorld->GetFences()[0];
        // The ids survive the save, and they must: a saved building names the attraction it serves
        // by that id.
        EXPECT_EQ(m_pShow->GetSimulationID(), showId);
        EXPECT_EQ(m_pFence->GetSimulationID(), fenceId);
        EXPECT_EQ(m_pShow->GetShow()->m_Elements.size(), 2u);
        EXPECT_EQ(m_pFence->GetFence()->m_Elements.size(), 1u);
        int bound = 0;
        for (trsBuilding* b : m_pWorld->GetBuildings()) {
            EXPECT_NE(b->GetBuilding(), nullptr);
            if (b->m_DesignIndex == kStand) {
                // The binding has to lead to the newly made show, not merely hold the right
                // number.
                EXPECT_EQ(b->m_BoundAttraction.Get(), m_pShow);
                ++bound;
            }
            if (b->m_DesignIndex == kViewPoint) {
                EXPECT_EQ(b->m_BoundAttraction.Get(), m_pFence);
                ++bound;
            }
        }
        // Makes sure that both bound buildings came back; without the count, a missing stand would
        // skip its check unnoticed.
        EXPECT_EQ(bound, 2);
        // A dinosaur just created has this flag set, but one that is read back is not new.
        EXPECT_FALSE(m_pWorld->GetDinosaurs()[0]->m_NewDinosaur);
        if (world) // put the visitor back for the next round
            CreateVisitor(0);
    }
}

// A save from before the visitor designs took the profiles' order names its
// designs by their former places: its family profile and a family visitor's
// second look (former place 0) load as the family design and look they were,
// not as the design that now stands at place 0; a save of the present form
// keeps the places it names.
TEST_F(pwdWorldManagerTest, AnOlderSavesVisitorsKeepTheDesignsTheyHad)
{
    const pwdDesignDataBase& design = *m_pWorld->GetDesignDataBase();
    // The cases below rest on these facts of the shipped designs: ten of them, with the family at
    // place 2 having two looks.
    ASSERT_EQ(design.m_VisitorTypes.size(), 10);
    ASSERT_EQ(design.m_VisitorTypes[2].m_Appearances.size(), 2);
    ASSERT_TRUE(design.m_VisitorTypes[2].m_Appearances[0].m_Name.IsEqualNoCase("FamilyFather"));
    struct Case {
        std::int32_t version;
        std::int32_t savedType;
        std::int32_t savedLook;
        std::int32_t loadedType;
    } cases[] = {
        {spSAVE_VISITOR_ORDER - 1, 0, 1, 2}, // the former family: now at place 2
        {spSAVE_VISITOR_ORDER - 1, 2, 0, 1}, // the former teenager: now the hooligan
        {spSAVE_VISITOR_ORDER - 1, 1, 1, 9}, // the former child: now at place 9
        {spSAVE_VISITOR_ORDER, 2, 1, 2},     // the present order is kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", saved design " << c.savedType);
        // An empty table makes the profile of this case number 0, the index the visitor is created
        // with.
        m_pSim->GetProfiles()->Clear();
        m_pSim->AddVisitorProfile(design.m_VisitorTypes[c.savedType].GetKey(), 100, 40);
        auto* visitor = static_cast<trsVisitor*>(CreateVisitor(0));
        ASSERT_NE(visitor, nullptr);
        // The type and look from creation are overwritten with the places the case wants in the
        // save. In the older cases they are meant as former places, so 0 stands for the family
        // although another design is there now.
        visitor->m_TypeIndex = c.savedType;
        visitor->m_AppearanceIndex = c.savedLook;
        krTestMemoryStream out;
        ASSERT_TRUE(m_pWorld->Save(out, false));
        // The world and the profiles are both emptied, so what is checked afterwards can only come
        // from the section.
        m_pWorld->DestroyAll();
        m_pSim->GetProfiles()->Clear();
        out.Rewind();
        // The bytes are the same in form whatever the case; the version passed here decides
        // whether former places are translated: 0 to 2, 2 to 1 and 1 to 9.
        ASSERT_TRUE(m_pWorld->Load(out, c.version, false));
        ASSERT_EQ(m_pSim->GetProfiles()->GetCount(), 1);
        // The profile's key must be translated along with the visitor's type, or the two would
        // name different designs.
        EXPECT_EQ(m_pSim->GetProfiles()->m_Records[0], design.m_VisitorTypes[c.loadedType].GetKey());
        ASSERT_EQ(m_pWorld->GetVisitors().size(), 1u);
        const trsVisitor* loaded = m_pWorld->GetVisitors()[0];
        EXPECT_EQ(loaded->m_TypeIndex, c.loadedType);
        EXPECT_EQ(loaded->m_AppearanceIndex, c.savedLook);
        // The look is carried over unchanged, so it must exist in the design it is now paired
        // with: look 1 fits the family, which has two.
        EXPECT_LT(loaded->m_AppearanceIndex, design.m_VisitorTypes[loaded->m_TypeIndex].m_Appearances.size())
            << "the visitor has no look to be drawn with";
        m_pWorld->DestroyAll();
    }
}

// Sections of older versions, written field by field as those versions
// wrote them: a visitor profile, a fence with a rock and a view point bound
// to it.
TEST_F(pwdWorldManagerTest, OlderSectionsRecreateTheFenceAndItsBoundBuilding)
{
    // Two separate ids: the first belongs to the resident and is what the bound building refers
    // to, the second to the simulated fence behind it.
    const std::int32_t kFenceSimID = 5000, kFenceObjectID = 6000;
    // The versions fall on different sides of the gates: 2 has no profiles, employees or element
    // ids, 10 has profiles but no visitors, 17 has visitors again, and 36 is a later one still
    // before the show templates.
    for (std::int32_t v : {2, 10, 17, 36}) {
        krTestMemoryStream in;
        if (v >= 10) { // one profile of visitor type 0, base weight 5
            in.PutInt32(1);
            in.PutInt32(0);
            in.PutInt32(5);
            in.PutInt32(40);
        }
        const std::int32_t corners[4] = {520, 530, 570, 580};
        in.PutInt32(1); // fences
        in.PutInt32(kFenceSimID);
        in.PutInt32(kFenceWood);
        for (std::int32_t c : corners)
            in.PutInt32(c);
        in.PutInt32(1); // the rock
        if (v >= 3)
            in.PutInt32(0); // element id
        for (std::int32_t f : {9, 0, 5, 5})
            in.PutInt32(f);
        // The fence's kind, design and corners are written a second time, as part of the
        // attraction record, and end with the id of the simulated fence.
        in.PutInt32(trsKIND_FENCE);
        in.PutInt32(kFenceWood);
        for (std::int32_t c : corners)
            in.PutInt32(c);
        in.PutInt32(kFenceObjectID);
        in.PutInt32(0); // shows
        in.PutInt32(0); // animals
        if (v >= 3)
            in.PutInt32(0); // employees
        in.PutInt32(1);     // buildings: the view point
        // The first field is the building's own id and the last the id of the fence it serves.
        // Since the fences come earlier in the section, the fence is already there to be found.
        for (std::int32_t f : {5001, 0, trsKIND_BUILDING, kViewPoint, 575, 540, 0, kFenceSimID})
            in.PutInt32(f);
        if (v < 6 || v >= 17)
            in.PutInt32(0); // visitors
        in.PutInt32(0);     // dinosaurs
        if (v >= pwdSAVE_AVAILABILITY)
            for (int i = 0; i < 3; ++i)
                in.PutInt32(0);
        in.Rewind();
        // Loading adds to the profiles already in the simulation, and the table keeps growing from
        // version to version, so the test looks for one more and not for a fixed number.
        const int profilesBefore = m_pSim->GetProfiles()->GetCount();
        ASSERT_TRUE(m_pWorld->Load(in, v, false)) << v;
        EXPECT_EQ(in.Tell(), in.Bytes().size()) << v;
        ASSERT_EQ(m_pWorld->GetFences().size(), 1u) << v;
        trsFence* fence = m_pWorld->GetFences()[0];
        EXPECT_EQ(fence->GetSimulationID(), kFenceSimID);
        ASSERT_NE(fence->GetFence(), nullptr);
        // The simulated fence takes its stored id 6000 and not a new one.
        EXPECT_EQ(fence->GetFence()->GetID(), kFenceObjectID);
        EXPECT_EQ(fence->GetFence()->m_Elements.size(), 1u) << v;
        ASSERT_EQ(m_pWorld->GetBuildings().size(), 1u) << v;
        EXPECT_EQ(m_pWorld->GetBuildings()[0]->m_BoundAttraction.Get(), fence) << v;
        EXPECT_NE(m_pWorld->GetBuildings()[0]->GetBuilding(), nullptr);
        if (v >= 10) {
            // Below version 16 a base weight of 3 or more reads as 1.
            ASSERT_EQ(m_pSim->GetProfiles()->GetCount(), profilesBefore + 1);
            EXPECT_EQ(m_pSim->GetProfiles()->m_BaseWeights.back(), v < 16 ? 1 : 5) << v;
        }
        // The next version must start from an empty park, as the checks expect exactly one fence
        // and one building.
        m_pWorld->DestroyAll();
    }
    // A view point whose attraction is not in the section is dropped; the
    // rest of the park stays.
    krTestMemoryStream lone;
    // Five empty lists (profiles, fences, shows, animals, employees), then one building of eight
    // fields, then no visitors and no dinosaurs. The building names attraction 777, which no
    // record in the section has.
    for (std::int32_t f : {0, 0, 0, 0, 0, 1, 5001, 0, trsKIND_BUILDING, kViewPoint, 575, 540, 0, 777, 0, 0})
        lone.PutInt32(f);
    // Three empty availability lists, then the count of the six flag bytes that follow; the last
    // zero is the number of show templates.
    for (std::int32_t f : {0, 0, 0, 6})
        lone.PutInt32(f);
    lone.PutBytes("\1\1\1\1\1\1", 6);
    lone.PutInt32(0);
    lone.Rewind();
    // The load succeeds although the building is dropped, and reading goes on after it.
    EXPECT_TRUE(m_pWorld->Load(lone, spSAVE_VERSION, false));
    EXPECT_TRUE(m_pWorld->GetBuildings().empty());
}

// Which parts each version reads: a section of empty lists is consumed up
// to exactly the parts of the version.
TEST_F(pwdWorldManagerTest, EachPartIsReadOnlyUnderItsVersionGate)
{
    // v1: fences, shows, buildings, visitors. v2: + animals, dinosaurs. v3:
    // + employees. 6 to 16: no visitors; profiles from 10. A world file has
    // no profiles, skips visitors up to 23 and holds none after.
    struct Case {
        // The versions are chosen at the gates, such as 16 and 17 for the visitors and 23 and 24
        // for world files.
        std::int32_t version;
        bool world;
        int counts; // int32 counts read before the availability section
    } cases[] = {
        {1, false, 4},  {2, false, 6}, {3, false, 7}, {6, false, 6}, {10, false, 7}, {16, false, 7},
        {17, false, 8}, {23, true, 7}, {24, true, 6}, {53, true, 6}, {53, false, 8},
    };
    for (const Case& c : cases) {
        krTestMemoryStream in;
        // Each list is just its zero count. Version 53 reads eight: profiles, fences, shows,
        // animals, employees, buildings, visitors and dinosaurs. Version 6 lacks profiles and
        // visitors and so reads six.
        for (int i = 0; i < c.counts; ++i)
            in.PutInt32(0);
        // Below version 14 nothing follows; from 14 the availability counts
        // and from 40 the show templates (none for a world file).
        const bool availability = !c.world && c.version >= pwdSAVE_AVAILABILITY;
        if (availability) {
            for (int i = 0; i < 3; ++i)
                in.PutInt32(0);
            // The later versions store a count of six and one byte for each of them after the
            // three lists.
            if (c.version >= pwdSAVE_SELLING_FLAGS) {
                in.PutInt32(6);
                in.PutBytes("\1\1\1\1\1\1", 6);
            }
        }
        if (!c.world && c.version >= pwdSAVE_SHOW_TEMPLATES)
            in.PutInt32(0);
        // Taken before the extra number is added, so it is the exact length of what this version
        // should read. With bytes still to come, one read too many shows as a wrong position and
        // not merely as the end of the stream.
        const std::size_t expected = in.Bytes().size();
        in.PutInt32(0x7777); // never read
        in.Rewind();
        EXPECT_TRUE(m_pWorld->Load(in, c.version, c.world)) << c.version << " " << c.world;
        EXPECT_EQ(in.Tell(), expected) << c.version << " " << c.world;
    }
}

// Cuts a full section short at many places. Whatever had been built before the bytes ran out must
// be taken down again, so a failed load leaves the world empty and not half filled.
TEST_F(pwdWorldManagerTest, TruncatedSectionsAreRefusedWhole)
{
    BuildPark();
    krTestMemoryStream out;
    ASSERT_TRUE(m_pWorld->Save(out, false));
    m_pWorld->DestroyAll();
    const std::vector<unsigned char> bytes = out.Bytes();
    // Steps of 7 are not a multiple of 4, so the cuts 0, 7, 14, 21, 28 fall inside the four-byte
    // numbers as well as between them.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        krTestMemoryStream part(std::vector<unsigned char>(bytes.begin(), bytes.begin() + long(cut)));
        EXPECT_FALSE(m_pWorld->Load(part, spSAVE_VERSION, false)) << cut;
        EXPECT_EQ(Total(), 0u) << cut;
        EXPECT_TRUE(m_pWorld->GetResidents().empty()) << cut;
    }
    // A hostile count is refused before anything is made.
    krTestMemoryStream hostile;
    // The first number of a section in the present version is the count of visitor profiles.
    hostile.PutInt32(0x7FFFFFFF);
    hostile.Rewind();
    EXPECT_FALSE(m_pWorld->Load(hostile, spSAVE_VERSION, false));
    // The whole section still reads.
    krTestMemoryStream whole(bytes);
    // The same world manager still takes the complete section after all the refusals, so they left
    // nothing behind that would stand in the way.
    EXPECT_TRUE(m_pWorld->Load(whole, spSAVE_VERSION, false));
    EXPECT_EQ(Total(), 9u);
}

// A resident off the island refuses the whole section before any of it
// stands on the grid: the entrance with its corner on the island and its
// footprint past the edge, the entrance at the largest y (where its
// footprint would overflow), a fence's or a show's corner, a feature of the
// show placed past the edge. The entrance's footprint on the island's last
// cells still reads.
TEST_F(pwdWorldManagerTest, AResidentOffTheIslandRefusesTheSection)
{
    BuildPark();
    krTestMemoryStream good;
    ASSERT_TRUE(m_pWorld->Save(good, false));
    m_pWorld->DestroyAll();
    // Looks the entrance up by its design each time it is called, because each load makes new
    // residents and a reference from an earlier round would be stale.
    const auto entrance = [this]() -> trsBuilding& {
        for (trsBuilding* b : m_pWorld->GetBuildings())
            if (b->m_DesignIndex == kEntrance)
                return *b;
        return *m_pWorld->GetBuildings()[0];
    };
    // The shipped entrance is 6 cells wide.
    const struct {
        const char* what;
        // Changes one stored field of one resident. The lambdas capture nothing, so they convert
        // to plain function pointers.
        void (*move)(trsBuilding& entrance, trsFence& fence, trsShow& show);
        // Whether the load should succeed. The island's cells run from 0 to 1023: an entrance 6
        // wide at x = 1018 covers 1018 to 1023 and fits, while at 1019 it would reach 1024. The
        // feature's cell counts from the show's corner, so 2000 lies far outside.
        bool taken;
    } cases[] = {
        {"the entrance past the edge", [](trsBuilding& e, trsFence&, trsShow&) { e.m_X = 1019; }, false},
        {"the entrance on the last cells", [](trsBuilding& e, trsFence&, trsShow&) { e.m_X = 1018; }, true},
        {"the entrance at the largest y", [](trsBuilding& e, trsFence&, trsShow&) { e.m_Y = 2147483647; }, false},
        {"a fence's corner", [](trsBuilding&, trsFence& f, trsShow&) { f.m_Corner1X = -1; }, false},
        {"a show's corner", [](trsBuilding&, trsFence&, trsShow& s) { s.m_Corner2Y = 1024; }, false},
        {"a show's feature", [](trsBuilding&, trsFence&, trsShow& s) { s.m_Placements[0].m_CellX = 2000; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round read the good section to its end.
        good.Rewind();
        ASSERT_TRUE(m_pWorld->Load(good, spSAVE_VERSION, false));
        // The last case changes the first placement, so there has to be one.
        ASSERT_FALSE(m_pWorld->GetShows()[0]->m_Placements.empty());
        // Only the resident's field is changed, not the object in the simulation. That is enough,
        // since the following Save writes the changed value into the new section.
        c.move(entrance(), *m_pWorld->GetFences()[0], *m_pWorld->GetShows()[0]);
        krTestMemoryStream moved;
        ASSERT_TRUE(m_pWorld->Save(moved, false));
        // The world is emptied first, so the residents counted after the load come from the moved
        // section alone.
        m_pWorld->DestroyAll();
        moved.Rewind();
        EXPECT_EQ(m_pWorld->Load(moved, spSAVE_VERSION, false), c.taken);
        EXPECT_EQ(Total(), c.taken ? 9u : 0u);
        // Clears the residents of the accepted case, so the next round loads the good section into
        // an empty world.
        m_pWorld->DestroyAll();
    }
}

} // namespace
