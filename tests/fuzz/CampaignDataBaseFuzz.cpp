// The campaign database, the first byte choosing which file the input is:
// the campaign list (naming two campaigns that exist), a campaign's INI
// document (which may include the shared base document), or a campaign's
// mission list.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <cstring>
#include <string>

#include "APPLI/Src/GameData/snoCampaignDataBase.h"

namespace {

const char kList[] = "2\nc\nd\n";
const char kCampaign[] = "[#INCLUDE]\nFILE0 = ..\\base.ini\n[MISSION]\nMissionList = m.txt\n";
const char kBase[] = "[CONTEXT]\nBudget = 100\n[LANDSCAPE]\nIsland = isl01\n";
const char kMissions[] = "one\ntwo\n";

const std::uint8_t* Bytes(const char* text) { return reinterpret_cast<const std::uint8_t*>(text); }

} // namespace

TAVO_FUZZ_TARGET(CampaignDataBase)
{
    const int which = tavofuzz::TakeByte(data, size) % 3;
    const std::string folder = (tavofuzz::ScratchFolder() / "campaigns").string() + "/";
    const std::string save = (tavofuzz::ScratchFolder() / "campaigns_save").string() + "/";
    tavofuzz::InputFile list(which == 0 ? data : Bytes(kList), which == 0 ? size : std::strlen(kList),
                             "campaigns/campaignlist.ini");
    tavofuzz::InputFile base(Bytes(kBase), std::strlen(kBase), "campaigns/base.ini");
    tavofuzz::InputFile campaign(which == 1 ? data : Bytes(kCampaign), which == 1 ? size : std::strlen(kCampaign),
                                 "campaigns/c/c.ini");
    tavofuzz::InputFile missions(which == 2 ? data : Bytes(kMissions), which == 2 ? size : std::strlen(kMissions),
                                 "campaigns/c/m.txt");
    tavofuzz::InputFile other(Bytes(kCampaign), std::strlen(kCampaign), "campaigns/d/d.ini");
    snoCampaignDataBase database;
    database.Load(folder.c_str(), save.c_str());
    for (int i = 0; i < database.GetCampaignCount(); ++i) {
        const snoCampaign* c = database.GetCampaign(i);
        for (const krString& mission : c->GetMissionList())
            (void)mission.GetLength();
    }
    return 0;
}
