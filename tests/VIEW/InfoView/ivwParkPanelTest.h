// The fixture of the information panel and selection state tests: a
// simulation on the shipped design data and island (the park tests'), and
// the park interface's own widgets loaded into a widget manager.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SIMU/SimuPark/spParkTestSupport.h"
#include "VIEW/BaseView/bvwTestSupport.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetManager.h"

namespace ivwtest {

// Adds a loaded widget interface to the base park, so a test can run view code and then read what
// the widgets show, looked up by name. SetUp builds the park first, then the manager with its
// pictures, texts and widgets, and TearDown releases them in the opposite order. The helpers reach
// a widget through Find, which records a failure for an unknown name and still returns null, so
// they go on with false or empty text instead of crashing.
class ParkPanelTest : public sptest::ParkTest {
protected:
    void SetUp() override
    {
        sptest::ParkTest::SetUp();
        bvwtest::RecordWarnings(*m_pRegistry);
        // The tick source is static and outlives the manager, so TearDown has to clear it again.
        koWidgetManager::SetTickSource(&Ticks);
        m_pManager = std::make_unique<koWidgetManager>();
        ASSERT_TRUE(m_pManager->Init());
        ASSERT_TRUE(m_pManager->LoadGraphicFile("DATA\\overlay\\ParkGraphicDB.ini"));
        ASSERT_TRUE(m_pManager->LoadTextFile("DATA\\overlay\\ParkEng.loc"));
        ASSERT_TRUE(m_pManager->Load("DATA\\overlay\\ParkInterface.ini"));
    }
    void TearDown() override
    {
        m_pManager.reset();
        koWidgetManager::SetTickSource(nullptr);
        sptest::ParkTest::TearDown();
    }
    static std::uint32_t Ticks() { return 1000; }

    koWidget* Find(const std::string& name)
    {
        koWidget* widget = m_pManager->FindWidget(name.c_str());
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    bool Shown(const std::string& name)
    {
        koWidget* widget = Find(name);
        return widget && widget->IsVisible();
    }
    bool Down(const std::string& name)
    {
        koWidget* widget = Find(name);
        // The kind is checked before the cast, so a widget that is not a button counts as not
        // down.
        return widget && widget->GetKind() == koKIND_BUTTON &&
               static_cast<koWidgetButton*>(widget)->GetState() == koBUTTON_DOWN;
    }
    std::string Text(const std::string& name)
    {
        koWidget* widget = Find(name);
        const krStringW* text = widget ? widget->GetText() : nullptr;
        return text ? std::string(WideToNarrow(*text).GetText()) : std::string();
    }
    void SetText(const std::string& name, const char* text)
    {
        const krStringW wide = NarrowToWide(krString(text));
        if (koWidget* widget = Find(name))
            widget->SetText(&wide);
    }
    std::unique_ptr<koWidgetManager> m_pManager;
};

} // namespace ivwtest
