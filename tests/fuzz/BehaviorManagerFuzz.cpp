// The behaviour section of a save, read into the behaviours of the park of
// FuzzPark.h (its fence with three dinosaurs and a lunch box, its show, its
// keeper and three visitors), built afresh for every input as the world
// manager builds them before a load. The first byte chooses the form: its
// low bit the world-file flag, the rest the save version (16 to the one this
// code writes, so that the versions that read nothing and every layout are
// reached). The loaded behaviours then run a few ticks and go.
//
// Seeds: "v54_save" and "v54_world" are the section this code writes for
// that park after a few ticks (byte 0x4C and 0x4D); "v50_save" and
// "v50_world" the section of version 50 (without the humans' routes, byte
// 0x44 and 0x45), "v47_save" that section read as version 47 (byte 0x3E),
// "v16" a version that reads nothing. To write the current ones again, run
// test_fuzz_replay with TAVO_BEHAVIOR_SEEDS set to the corpus folder.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "AI/Src/ParkBehavior/apDinosaurBehavior.h"
#include "AI/Src/ShowBehavior/asAttractionBehavior.h"
#include "FuzzPark.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

namespace {

void Build(apBehaviorManager& manager, tavofuzz::FuzzPark& park)
{
    manager.Init(&park.Design());
    pwdDesignDataBase& design = park.Design();
    asFenceBehavior* fence = manager.AddFence(park.m_pFence, design.m_GeneralActions, design.m_AttackActions, 0);
    asShowBehavior* show = manager.AddShow(park.m_pShow, design.m_GeneralActions, design.m_AttackActions, 0);
    for (int i = 0; i < design.m_Features.size(); ++i)
        if (design.m_Features[i].m_Name.IsEqualNoCase("LunchBox") && park.m_pLunchBox)
            manager.RegisterItem(fence, park.m_pLunchBox, &design.m_Features[i]);
    for (saDinosaur* d : park.m_Dinosaurs)
        manager.AddDinosaur(d, 0, 0, 0);
    manager.JoinAttractionDinosaurs(park.m_pFence, fence);
    manager.JoinShowContestants(park.m_pShow, show);
    if (park.m_pKeeper)
        manager.AddEmployee(park.m_pKeeper);
    for (saVisitor* v : park.Park().m_Visitors)
        manager.AddVisitor(v);
}

void WriteSeed(const std::string& folder, const char* name, std::uint8_t head, const std::vector<unsigned char>& body)
{
    if (std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb")) {
        std::fputc(head, f);
        if (!body.empty())
            std::fwrite(body.data(), 1, body.size(), f);
        std::fclose(f);
    }
}

void WriteSeedsOnce(tavofuzz::FuzzPark& park)
{
    static bool done = false;
    const char* folder = std::getenv("TAVO_BEHAVIOR_SEEDS");
    if (done || !folder)
        return;
    done = true;
    apBehaviorManager manager(&park.Sim());
    Build(manager, park);
    for (int i = 0; i < 5; ++i)
        manager.Tick(0.2f);
    krTestMemoryStream save, world;
    manager.Save(save, false);
    manager.Save(world, true);
    constexpr std::int32_t current = apBehaviorManager::kSaveVersion;
    static_assert(current == 54, "name the seeds after the version written");
    WriteSeed(folder, "v54_save", std::uint8_t((current - 16) << 1), save.Bytes());
    WriteSeed(folder, "v54_world", std::uint8_t(((current - 16) << 1) | 1), world.Bytes());
}

} // namespace

TAVO_FUZZ_TARGET_KEEPING_STATE(BehaviorManager)
{
    tavofuzz::FuzzPark& park = tavofuzz::ThePark();
    WriteSeedsOnce(park);
    const std::uint8_t head = tavofuzz::TakeByte(data, size);
    const bool worldFile = head & 1;
    const std::int32_t version = 16 + (head >> 1) % (apBehaviorManager::kSaveVersion - 15);
    {
        apBehaviorManager manager(&park.Sim());
        Build(manager, park);
        tavofuzz::InputStream stream(data, size);
        manager.Load(stream, version, worldFile);
        // Whatever was loaded must run and come apart cleanly.
        port::srand(1);
        for (int i = 0; i < 3; ++i)
            manager.Tick(0.2f);
    }
    return 0;
}
