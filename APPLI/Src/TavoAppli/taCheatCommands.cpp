#include "APPLI/Src/TavoAppli/taCheatCommands.h"

#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "SOUND/Src/AudioMenu/sdmAudioMenu.h"

namespace {

const krInstructionEntry s_Table[] = {
    {"quickgrabtip", &taCheatCommands::QuickGrabTip, 0, 0, ""},
    {"plumvortex", &taCheatCommands::PlumVortex, 0, 0, ""},
    {"grantusathing", &taCheatCommands::GrantUsAThing, 0, 0, ""},
    {"givemeasandcastle", &taCheatCommands::GiveMeASandcastle, 0, 0, ""},
    {"EndOfList", nullptr, 0, -1, ""},
};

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
    // A running park answers through the park audio; there is none yet, so
    // the menu audio (present while the menus run) plays it.
    if (sdmAudioMenu* audio = application->GetMenuAudio())
        audio->Play("mixer");
}

// The first three act only on a running park.
void taCheatCommands::QuickGrabTip(const krStringList&) { PlayAnswer(); }

void taCheatCommands::PlumVortex(const krStringList&) { PlayAnswer(); }

void taCheatCommands::GrantUsAThing(const krStringList&) { PlayAnswer(); }

void taCheatCommands::GiveMeASandcastle(const krStringList&)
{
    taMainApplication* application = taMainApplication::GetCurrent();
    snoCampaignDataBase* campaigns = application ? application->GetCampaignDataBase() : nullptr;
    if (campaigns) {
        campaigns->SetProgress(campaigns->GetCampaignCount() + 1);
        campaigns->SaveProgress(taDataPaths::kSaveFolder);
    }
    PlayAnswer();
}
