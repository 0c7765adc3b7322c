// A widget manager with the test interface's texts, graphics and
// description, and a log the handlers write to.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/krINI.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetManager.h"
#include "support/EngineTest.h"
#include "support/SourceDir.h"

namespace kowtest {

// Gives widget tests a fresh manager driven by a tick counter the test controls, and free handler
// functions that append what they saw to one shared log. SetUp empties the log and builds the
// manager; a test then fills it with LoadInterface or builds widgets one at a time with Add.
// MoveTo and Click pass input straight to the manager, and the test compares Log() with the
// strings it expects. DescribedWidgetTest adds a parsed description document for tests that make
// widgets from text.
inline std::filesystem::path FixtureDir() { return TestSourceDir(__FILE__) / "fixtures"; }
inline std::string Fixture(const char* name) { return (FixtureDir() / name).string(); }

// What the handlers saw, in order: "<widget name>:<what>".
inline std::vector<std::string>& Log()
{
    // A static inside an inline function is one object for the whole program, so handlers and
    // tests in different source files share this log.
    static std::vector<std::string> s_Log;
    return s_Log;
}
inline void LogUp(koWidget* w, int button, koWidgetInput*)
{
    Log().push_back(std::string(w->GetName().GetText()) + ":up" + std::to_string(button));
}
inline void LogDown(koWidget* w, int button, koWidgetInput*)
{
    Log().push_back(std::string(w->GetName().GetText()) + ":down" + std::to_string(button));
}
inline void LogEvent(koWidget* w, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    // Only the first event argument is kept. Code 10 with the argument 104 on widget W is logged
    // as "W:event10=104".
    Log().push_back(std::string(w->GetName().GetText()) + ":event" + std::to_string(code) + "=" +
                    std::to_string(static_cast<long long>(a)));
}
inline void LogNotify(koWidget* w, int code, koEventArg a)
{
    Log().push_back(std::string(w->GetName().GetText()) + ":notify" + std::to_string(code) + "=" +
                    std::to_string(static_cast<long long>(a)));
}

class WidgetTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Log().clear();
        // The tick source is static and outlives the manager, so TearDown has to take it away
        // again.
        koWidgetManager::SetTickSource(&Ticks);
        s_Ticks = 1000;
        m_pManager = std::make_unique<koWidgetManager>();
        ASSERT_TRUE(Manager().Init());
    }
    void TearDown() override
    {
        // The manager goes first, while its tick source and the engine test's set-up are still in
        // place.
        m_pManager.reset();
        koWidgetManager::SetTickSource(nullptr);
        EngineTest::TearDown();
    }
    // Texts, graphics, then the description, as the game interfaces do.
    void LoadInterface()
    {
        // A failed ASSERT here leaves LoadInterface only; the calling test carries on with
        // whatever was loaded.
        ASSERT_TRUE(Manager().LoadGraphicFile(Fixture("TestGraphicDB.ini").c_str()));
        ASSERT_TRUE(Manager().LoadTextFile(Fixture("TestEng.loc").c_str()));
        ASSERT_TRUE(Manager().Load(Fixture("TestInterface.ini").c_str()));
    }
    koWidget* Find(const char* name) { return Manager().FindWidget(name); }
    // The cast is unchecked, so the name must belong to a button.
    koWidgetButton* Button(const char* name) { return static_cast<koWidgetButton*>(Find(name)); }
    // A widget below the parent at (x, y, w, h), shown and enabled.
    koWidget* Add(koWidget* parent, const char* name, float x, float y, float w, float h, int kind = koKIND_WIDGET)
    {
        koWidget* widget = Manager().NewOfKind(kind);
        Manager().AddWidget(parent, widget);
        widget->SetName(krString(name));
        widget->SetSize(w, h);
        widget->SetPositionRelative(x, y);
        widget->ShowAndEnable(true);
        return widget;
    }
    // Moves the mouse and lets the tree pick its hovered chain.
    void MoveTo(int x, int y)
    {
        Manager().OnMouseMove(x, y);
        Manager().Update();
    }
    void Click(int windowButton = 0)
    {
        // No position is passed, so a test calls MoveTo first to put the pointer over its target.
        Manager().OnButtonDown(windowButton);
        Manager().OnButtonUp(windowButton);
    }

    static std::uint32_t Ticks() { return s_Ticks; }
    static inline std::uint32_t s_Ticks = 0;
    koWidgetManager& Manager() { return *m_pManager; }
    std::unique_ptr<koWidgetManager> m_pManager;
};

// Widgets made from a description document written to the scratch folder.
class DescribedWidgetTest : public WidgetTest {
protected:
    krINI& Describe(const char* text)
    {
        // Each call overwrites the same file and loads into the same m_Document, so a reference
        // from an earlier call then shows the newer text.
        const auto path = Scratch() / "describe.ini";
        FILE* f = std::fopen(path.string().c_str(), "wb");
        std::fputs(text, f);
        std::fclose(f);
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(m_Document.Load(path.string().c_str(), true));
        return m_Document;
    }
    krINI m_Document;
};

} // namespace kowtest
