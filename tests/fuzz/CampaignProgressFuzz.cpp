// The campaign progress file "tavo.dat": read at load, then written back.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <cstdio>
#include <string>

#include "APPLI/Src/GameData/snoCampaignDataBase.h"

TAVO_FUZZ_TARGET(CampaignProgress)
{
    const std::string save = (tavofuzz::ScratchFolder() / "progress").string() + "/";
    const std::string scenario = (tavofuzz::ScratchFolder() / "progress_scenario").string() + "/";
    tavofuzz::InputFile file(data, size, "progress/tavo.dat");
    snoCampaignDataBase database;
    database.Load(scenario.c_str(), save.c_str());
    const std::int32_t progress = database.GetProgress();
    if (progress < 1 || progress > snoCampaignDataBase::kMaxCampaigns + 1) {
        std::fprintf(stderr, "fuzz: progress %d out of range\n", progress);
        std::abort();
    }
    database.SaveProgress(save.c_str());
    // A damaged input was moved aside with its notice: the next input finds
    // the folder as this one did.
    if (!database.GetKeptAside().IsEmpty())
        std::remove(database.GetKeptAside().GetText());
    std::remove((save + snoCampaignDataBase::kDamageNoticeName).c_str());
    return 0;
}
