// Support of the scenario tests: a real small park (the simulation and the
// world manager on the shipped design data and island) reached through a
// recording fake of the park port, the warnings the code reports, and the
// localised texts the outcome panels look up.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/Scenario/snoParkPort.h"
#include "SIMU/SimuPark/spParkTestSupport.h"
#include "core/krErrorRegistry.h"
#include "krResident/src/wdNameCtrl.h"
#include "krResident/src/wdPrototype.h"
#include "krResident/src/wdPrototypeInit.h"
#include "krResident/src/wdResidentCtrl.h"
#include "krResident/src/wdSelectCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koTextCtrl.h"

namespace snotest {

inline std::string Narrow(const krStringW& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text[i]));
    return out;
}

// Every call of the port in one log, in order.
class FakePark : public snoParkPort {
public:
    spSimuManager* GetSimuManager() override { return m_pSimu; }
    pwdWorldManager* GetWorldManager() override { return m_pWorld; }
    void ResetToNeutral() override { Log("neutral"); }
    void ShowObjectiveLights(bool show) override { Log(show ? "lights on" : "lights off"); }
    void SetMissionInterface(bool show, bool fence, bool laboratory, bool building, bool infrastructure,
                             bool dinoPurchase, bool eggSale) override
    {
        std::string flags = "interface ";
        for (bool f : {show, fence, laboratory, building, infrastructure, dinoPurchase, eggSale})
            flags += f ? '1' : '0';
        Log(flags);
    }
    void ShowInfoPanel(std::int32_t panel) override { Log("panel " + std::to_string(panel)); }
    void ClearMissionPanel() override
    {
        m_Rows.clear();
        Log("panel clear");
    }
    void SetMissionBriefing(const char* title, const char* description, const char* hint) override
    {
        Log(std::string("briefing ") + title + "|" + description + "|" + hint);
    }
    void AddMissionObjective(const char* text) override
    {
        m_Rows.emplace_back(text);
        Log(std::string("row ") + text);
    }
    void SetObjectiveMet(std::int32_t row) override
    {
        EXPECT_TRUE(row >= 0 && row < static_cast<std::int32_t>(m_Rows.size())) << "light of row " << row;
        Log("met " + std::to_string(row));
    }
    void SetObjectiveUnmet(std::int32_t row) override
    {
        EXPECT_TRUE(row >= 0 && row < static_cast<std::int32_t>(m_Rows.size())) << "light of row " << row;
        Log("unmet " + std::to_string(row));
    }
    void ShowOutcomePanel(const krStringW& text, PanelClosed closed, void* data) override
    {
        m_pClosed = closed;
        m_pClosedData = data;
        Log("outcome " + Narrow(text));
    }
    void ShowCampaignEndPanel(const krStringW& text, PanelClosed closed, void* data) override
    {
        m_pClosed = closed;
        m_pClosedData = data;
        Log("campaign end " + Narrow(text));
    }
    void RequestCampaignEnd() override { Log("campaign end request"); }
    void PlayInterfaceSound(const char* name) override { Log(std::string("sound ") + name); }
    void GetCameraPosition(float position[3]) override
    {
        for (int i = 0; i < 3; ++i)
            position[i] = m_Camera[i];
    }

    // The player closes the panel last shown.
    void ClosePanel()
    {
        ASSERT_NE(m_pClosed, nullptr);
        PanelClosed closed = m_pClosed;
        m_pClosed = nullptr;
        closed(m_pClosedData);
    }
    bool Logged(const std::string& entry) const
    {
        for (const std::string& s : m_Log)
            if (s == entry)
                return true;
        return false;
    }
    void Log(const std::string& entry) { m_Log.push_back(entry); }

    spSimuManager* m_pSimu = nullptr;
    pwdWorldManager* m_pWorld = nullptr;
    float m_Camera[3] = {0.0f, 0.0f, 0.0f};
    std::vector<std::string> m_Log;
    std::vector<std::string> m_Rows;
    PanelClosed m_pClosed = nullptr;
    void* m_pClosedData = nullptr;
};

inline std::vector<std::string>& Warnings()
{
    static std::vector<std::string> warnings;
    return warnings;
}

inline void RecordWarning(krErrorInfo* info) { Warnings().emplace_back(info->m_Text); }

// The park on the island, a world manager without display, animation, audio
// or behaviours, and the fake port over both.
class ScenarioTest : public sptest::ParkTest {
protected:
    void SetUp() override
    {
        sptest::ParkTest::SetUp();
        m_pRegistry->Register(krERR_WARNING, "scenario test", &RecordWarning);
        ASSERT_TRUE(wdResidentCtrl::RestartIDs());
        m_pPrototype = std::make_unique<wdPrototype>();
        wdPrototypeInit::RegisterAll();
        m_pNames = std::make_unique<wdNameCtrl>();
        m_pResidents = std::make_unique<wdResidentCtrl>();
        m_pResidents->CreateWorld();
        m_pSelect = std::make_unique<wdSelectCtrl>();
        pwdWorldManager::RegisterPrototypes();
        m_pWorld = std::make_unique<pwdWorldManager>(m_pSim.get(), nullptr, nullptr, nullptr, nullptr);
        m_pWorld->Init(g_DesignPaths);
        m_Park.m_pSimu = m_pSim.get();
        m_Park.m_pWorld = m_pWorld.get();
        koOverlayWidgetInternalCtrl::Init(reinterpret_cast<koWidgetManager*>(&m_Manager));
        AddText("&MISSION_DONE", u"done");
        AddText("&MISSION_FAILED", u"failed");
        // Making the world root always reports; the tests start clean.
        Warnings().clear();
    }
    void TearDown() override
    {
        koOverlayWidgetInternalCtrl::Clear();
        m_pWorld.reset();
        m_pSelect.reset();
        m_pResidents.reset();
        m_pNames.reset();
        m_pPrototype.reset();
        sptest::ParkTest::TearDown();
    }
    // A new park, as at the start of a campaign or a free game.
    void NewPark()
    {
        m_pWorld.reset();
        Start();
        m_Park.m_pSimu = m_pSim.get();
        m_pWorld = std::make_unique<pwdWorldManager>(m_pSim.get(), nullptr, nullptr, nullptr, nullptr);
        m_pWorld->Init(g_DesignPaths);
        m_Park.m_pWorld = m_pWorld.get();
    }
    void AddText(const char* key, const char16_t* text)
    {
        koOverlayWidgetInternalCtrl::GetTextCtrl()->AddText(key, krStringW(text));
    }
    // A visitor profile in play from the world manager's design records,
    // which the scenario reads (the park test's own records are others).
    void AddWorldProfile(int type, std::int32_t weight, std::int32_t maximum)
    {
        m_pSim->AddVisitorProfile(m_pWorld->GetDesignDataBase()->m_VisitorTypes[type].GetKey(), weight, maximum);
    }
    static bool Warned(const std::string& part)
    {
        for (const std::string& w : Warnings())
            if (w.find(part) != std::string::npos)
                return true;
        return false;
    }
    // A mission document in the scratch folder; returns the folder (with its
    // trailing separator).
    std::string WriteMission(const std::string& name, const std::string& text)
    {
        WriteFile("missions/" + name + ".ini", text);
        return (Scratch() / "missions").string() + "/";
    }

    FakePark m_Park;
    std::unique_ptr<wdPrototype> m_pPrototype;
    std::unique_ptr<wdNameCtrl> m_pNames;
    std::unique_ptr<wdResidentCtrl> m_pResidents;
    std::unique_ptr<wdSelectCtrl> m_pSelect;
    std::unique_ptr<pwdWorldManager> m_pWorld;
    alignas(8) char m_Manager[8] = {};
};

} // namespace snotest
