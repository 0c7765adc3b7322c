// A menu interface built from the game's own menu data (texts, graphics,
// description) with a scratch campaign database, the island list of the data
// tree and the menu audio switched off; helpers to click described widgets.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "SOUND/Src/AudioMenu/sdmAudioMenu.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/MenuView/mvwMenuState.h"
#include "VIEW/Src/MenuView/mvwMenuStateManager.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "core/krErrorRegistry.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetListBox.h"
#include "support/EngineTest.h"

namespace mvwtest {

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

class MenuTest : public EngineTest {
protected:
    // Three campaigns, all on the island of the data tree.
    static constexpr int kCampaigns = 3;

    void SetUp() override
    {
        EngineTest::SetUp();
        koWidgetManager::SetTickSource(&Ticks);
        s_Ticks = 1000;
        m_pGameData = std::make_unique<gdtGameData>(krString("data/"));
        m_pGameData->LoadIslands(false);
        m_Audio.SetEnabled(false);
        m_pMenu = std::make_unique<mvwMenuInterface>(&m_Requests, &m_Audio, nullptr); // no engine: nothing drawn
        ASSERT_TRUE(m_pMenu->koWidgetManager::Init());
        // The campaign titles are texts of the menu's text file: the
        // campaigns are read once the menu's texts are loaded.
        ASSERT_TRUE(m_pMenu->LoadTextFile("DATA\\overlay\\MenuEng.loc"));
        WriteCampaigns();
        m_Campaigns.Load(krString((Scratch() / "scenario/").string().c_str()),
                         krString((Scratch() / "progress/").string().c_str()));
        ASSERT_EQ(m_Campaigns.GetCampaignCount(), kCampaigns);
    }
    void TearDown() override
    {
        if (m_pMenu)
            m_pMenu->Close();
        m_pMenu.reset();
        m_Campaigns.Clear();
        m_pGameData.reset();
        koWidgetManager::SetTickSource(nullptr);
        EngineTest::TearDown();
    }

    void WriteCampaigns()
    {
        const std::filesystem::path folder = Scratch() / "scenario";
        std::string list = "// campaigns\n" + std::to_string(kCampaigns) + "\n";
        for (int i = 0; i < kCampaigns; ++i) {
            const std::string name = "camp" + std::to_string(i);
            list += name + "\n";
            WriteText(folder / name / (name + ".ini"),
                      "[BRIEFING]\nTitle = &MENU_CAMPAIGN\nDescriptionText = &MENU_CREDITS_TEXT\n"
                      "EndingVideoName = &MENU_CINEMATICS\n[LANDSCAPE]\nIsland = ISL01\n");
        }
        WriteText(folder / "campaignlist.ini", list);
    }

    // Init with the game's menu files, opening the given page.
    void Open(std::int32_t firstPage = mvwPAGE_MAIN_MENU)
    {
        mvwMenuSetup setup;
        setup.m_pTextFile = "DATA\\overlay\\MenuEng.loc";
        setup.m_pGraphicFile = "DATA\\overlay\\MenuGraphicDB.ini";
        setup.m_pDescriptionFile = "DATA\\overlay\\MenuInterface.ini";
        setup.m_FirstPage = firstPage;
        setup.m_pCampaignDataBase = &m_Campaigns;
        setup.m_pGameData = m_pGameData.get();
        setup.m_pSettings = &m_Settings;
        ASSERT_TRUE(m_pMenu->Init(setup));
        Frame();
    }

    koWidget* Find(const char* name) { return m_pMenu->FindWidget(name); }
    mvwMenuStateManager& Pages() { return *m_pMenu->GetStateManager(); }
    std::int32_t Page() { return Pages().GetCurrentID(); }
    template <class T>
    T& PageAs(std::int32_t id)
    {
        return *static_cast<T*>(Pages().GetPage(id));
    }
    // One frame of the menu's tasks.
    void Frame()
    {
        s_Ticks += 16;
        m_pMenu->Update();
        m_pMenu->Update(0.016f);
    }
    // Moves the mouse onto the widget's centre and clicks it with the window
    // button, then runs a frame.
    void Click(koWidget* widget, int windowButton = 0)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->IsVisible() && widget->IsEnabled()) << widget->GetName().GetText();
        m_pMenu->OnMouseMove(int(widget->GetX() + widget->GetWidth() / 2),
                             int(widget->GetY() + widget->GetHeight() / 2));
        m_pMenu->Update();
        m_pMenu->OnButtonDown(windowButton);
        m_pMenu->OnButtonUp(windowButton);
        Frame();
    }
    void Click(const char* name, int windowButton = 0) { Click(Find(name), windowButton); }
    // Opens a page directly (as the application does with its first page).
    void GoTo(std::int32_t page)
    {
        if (mvwMenuState* current = Pages().GetCurrentPage())
            if (current->IsActive())
                current->Exit();
        Pages().SetState(page);
    }
    koWidgetListBox* List(const char* name) { return static_cast<koWidgetListBox*>(Find(name)); }
    koWidget* Cell(const char* list, int line)
    {
        koWidgetListBoxLine* l = List(list)->GetLine(line);
        return l ? l->GetCell(0) : nullptr;
    }
    std::string Text(const char* name)
    {
        const krStringW* text = Find(name)->GetText();
        std::string out;
        for (const char16_t* p = text ? text->GetText() : u""; *p; ++p)
            out.push_back(char(*p));
        return out;
    }

    static std::uint32_t Ticks() { return s_Ticks; }
    static inline std::uint32_t s_Ticks = 0;

    vwmMenuRequests m_Requests;
    sdmAudioMenu m_Audio;
    gdtGameSettings m_Settings;
    snoCampaignDataBase m_Campaigns;
    std::unique_ptr<gdtGameData> m_pGameData;
    std::unique_ptr<mvwMenuInterface> m_pMenu;
};

} // namespace mvwtest
