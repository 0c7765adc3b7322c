// A world of its own for each test: the prototype registry (with the
// framework's classes and a recording test resident), the name registry,
// the resident registry with its root, and the selection, made in the
// world set-up's order and destroyed in reverse. Ids restart at 0, as in a
// fresh run.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "core/krMem.h"
#include "krResident/src/rsResident3DTree.h"
#include "krResident/src/wdNameCtrl.h"
#include "krResident/src/wdPrototype.h"
#include "krResident/src/wdPrototypeInit.h"
#include "krResident/src/wdResidentCtrl.h"
#include "krResident/src/wdSelectCtrl.h"
#include "support/EngineTest.h"

namespace wdtest {

// What the test residents were told, in order ("select 3", "unselect 3",
// "command 3 a b", "delete 3").
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

// A 3-D tree resident that records its calls and carries a text form with
// one field of each kind the conventions name: an integer, a float, a flag
// and another resident's name.
class TestResident : public rs3DTree {
public:
    static constexpr std::int32_t kClassID = 90;

    ~TestResident() override { Log().push_back("delete " + std::to_string(GetID())); }
    std::int32_t GetClassID() const override { return kClassID; }
    const char* GetClassName() const override { return "rsTest"; }
    rsResident* CreateInstance() const override { return krNEW(krMEM_SLOT_DEFAULT, TestResident); }
    void OnSelect() override { Log().push_back("select " + std::to_string(GetID())); }
    void OnUnselect() override { Log().push_back("unselect " + std::to_string(GetID())); }
    bool DoInstruction(const krStringList& words) override
    {
        if (words.size() == 2 && words[0].IsEqualNoCase("SetCount")) {
            m_Count = std::atoi(words[1].GetText());
            return true;
        }
        std::string line = "command " + std::to_string(GetID());
        for (const krString& w : words)
            line += std::string(" [") + w.GetText() + "]";
        Log().push_back(line);
        return rs3DTree::DoInstruction(words);
    }

    void WriteTxt(krString& text) override
    {
        WriteTxtVersion(text);
        text.AppendValue(m_Count, "%d");
        text.AppendChar(' ');
        text.AppendFloat(m_Speed, "%f");
        text.AppendChar('\n');
        text.AppendBool(m_bFlag);
        text.AppendChar(' ');
        WriteTxtName(text, m_Other);
    }
    bool ReadTxt(const krString& text, int& position) override
    {
        if (!ReadTxtVersion(text, position, "rsTest"))
            return false;
        std::int32_t count = 0;
        float speed = 0.0f;
        bool flag = false;
        krString other;
        if (!krString::ReadInt(count, text, position) || !krString::ReadFloat(speed, text, position) ||
            !krString::ReadBool(text, position, flag) || !ReadTxtName(text, position, other)) {
            ReportBadTxt("rsTest");
            return false;
        }
        m_Count = count;
        m_Speed = speed;
        m_bFlag = flag;
        m_Other = other;
        return true;
    }

    std::int32_t m_Count = 0;
    float m_Speed = 0.0f;
    bool m_bFlag = false;
    krString m_Other;
};

class WorldTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Log().clear();
        ASSERT_TRUE(wdResidentCtrl::RestartIDs());
        m_pPrototype = std::make_unique<wdPrototype>();
        wdPrototypeInit::RegisterAll();
        m_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, TestResident));
        m_pNames = std::make_unique<wdNameCtrl>();
        m_pResidents = std::make_unique<wdResidentCtrl>();
        {
            krTestReportCapture reports({krERR_WARNING});
            m_pResidents->CreateWorld();
            ASSERT_EQ(reports.Reports().size(), 1u);
            EXPECT_EQ(reports.Reports()[0].text, "Creer l'objet 0");
        }
        m_pSelect = std::make_unique<wdSelectCtrl>();
    }
    void TearDown() override
    {
        m_pSelect.reset();
        m_pResidents.reset();
        m_pNames.reset();
        m_pPrototype.reset();
        EngineTest::TearDown();
    }

    // A new resident of the class, by its class name.
    rsResidentID Create(const char* className)
    {
        rsResident* prototype = g_pPrototype->FindByName(className);
        rsResidentID handle;
        handle.CreateResident(prototype ? prototype->GetClassID() : -1);
        return handle;
    }
    std::string NameOf(const rsResidentID& handle) { return g_pNameCtrl->GetName(handle).GetText(); }

    std::unique_ptr<wdPrototype> m_pPrototype;
    std::unique_ptr<wdNameCtrl> m_pNames;
    std::unique_ptr<wdResidentCtrl> m_pResidents;
    std::unique_ptr<wdSelectCtrl> m_pSelect;
};

} // namespace wdtest
