/*
 * Handlers for typed command words, bound through a static table that Register hands row by row to
 * the interpreter. Each handler looks up the current application anew, so nothing is kept from one
 * command to the next, and a missing application, park or database just skips the effect. Words
 * typed after a command are ignored.
 */
#include "APPLI/Src/TavoAppli/taCheatCommands.h"

#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/Scenario/snoCampaignManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SOUND/Src/AudioMenu/sdmAudioMenu.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"

namespace {

// A new command goes above EndOfList: Register stops at the null handler, and without that row it
// would read past the array.
const krInstructionEntry s_Table[] = {
    {"quickgrabtip", &taCheatCommands::QuickGrabTip, 0, 0, ""},
    {"plumvortex", &taCheatCommands::PlumVortex, 0, 0, ""},
    {"grantusathing", &taCheatCommands::GrantUsAThing, 0, 0, ""},
    {"givemeasandcastle", &taCheatCommands::GiveMeASandcastle, 0, 0, ""},
    {"EndOfList", nullptr, 0, -1, ""},
};

// The running park; null in the menu.
papParkApplication* RunningPark()
{
    taMainApplication* application = taMainApplication::GetCurrent();
    return application ? application->GetParkApplication() : nullptr;
}

} // namespace

const krInstructionEntry* taCheatCommands::GetTable() { return s_Table; }

void taCheatCommands::Register(krInstruction& interpreter)
{
    for (const krInstructionEntry* row = s_Table; row->m_pHandler; ++row)
        interpreter.Register(*row);
}

void taCheatCommands::PlayAnswer()
{
    taMainApplication* application = taMainApplication::GetCurrent();
    if (!application)
        return;
    // The park's audio comes first; with neither audio present the command stays silent.
    if (papParkApplication* park = application->GetParkApplication())
        park->GetParkAudio()->PlayInterfaceSound("mixer");
    else if (sdmAudioMenu* audio = application->GetMenuAudio())
        audio->Play("mixer");
}

// The first three act only on a running park.
void taCheatCommands::QuickGrabTip(const krStringList&)
{
    if (papParkApplication* park = RunningPark())
        park->GetCampaignManager()->WinMission();
    PlayAnswer();
}

void taCheatCommands::PlumVortex(const krStringList&)
{
    if (papParkApplication* park = RunningPark())
        park->GetCampaignManager()->ReloadStore();
    PlayAnswer();
}

void taCheatCommands::GrantUsAThing(const krStringList&)
{
    papParkApplication* park = RunningPark();
    // Null in the menu and also while the simulation has no park, so money is earned only when a
    // park exists.
    if (spPark* simulated = park ? park->GetSimulation()->GetPark() : nullptr)
        simulated->GetFinance().Earn(kGrantedMoney);
    PlayAnswer();
}

void taCheatCommands::GiveMeASandcastle(const krStringList&)
{
    taMainApplication* application = taMainApplication::GetCurrent();
    snoCampaignDataBase* campaigns = application ? application->GetCampaignDataBase() : nullptr;
    // Needs no running park, so it works from the menu too. With 5 campaigns the progress becomes
    // 6, and it is saved here rather than at exit.
    if (campaigns) {
        campaigns->SetProgress(campaigns->GetCampaignCount() + 1);
        campaigns->SaveProgress(taDataPaths::kSaveFolder);
    }
    PlayAnswer();
}
