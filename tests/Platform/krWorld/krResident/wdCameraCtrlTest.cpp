// The camera controller: its text form names the controlled camera right
// after the version, and its camera list holds each handle once.
#include "krResident/src/wdCameraCtrl.h"

#include <gtest/gtest.h>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "Platform/krWorld/krResident/WorldTestSupport.h"

namespace {

// Checks the camera controller in a world with its name registry. SetUp builds the controller
// after the world and TearDown removes it first, so the registries it works with outlive it. The
// tests read and write its text form, which refers to a camera by name, and edit its camera list.
class wdCameraCtrlTest : public wdtest::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        m_pCameras = std::make_unique<wdCameraCtrl>();
    }
    void TearDown() override
    {
        m_pCameras.reset();
        WorldTest::TearDown();
    }
    std::string Text()
    {
        krString text;
        m_pCameras->WriteTxt(text);
        return text.GetText();
    }
    std::unique_ptr<wdCameraCtrl> m_pCameras;
};

TEST_F(wdCameraCtrlTest, TextFormNamesTheControlledCameraRightAfterTheVersion)
{
    // Constructing the controller is enough to publish it through the global pointer.
    EXPECT_EQ(g_pCameraCtrl, m_pCameras.get());
    // With no camera chosen the form names the root, and no space separates the version from the
    // name.
    EXPECT_EQ(Text(), "0\"World\"");
    const rsResidentID camera = Create("rsTest");
    g_pNameCtrl->SetName(camera, krString("Eye"));
    struct Case {
        const char* text;
        bool read;
        std::int32_t controlled; // -1: the named camera
        int end;
    };
    // The end is the position after the closing quote: two blanks, the version, a blank and five
    // characters for the quoted name make 9 in the second row. Names match without regard to case,
    // and an unknown name succeeds with the root.
    const Case cases[] = {
        {"0\"Eye\"", true, -1, 6},     {"  0 \"eye\" rest", true, -1, 9},
        {"0 \"Nobody\"", true, 0, 10}, {"0 no quotes", true, 0, 1}, // no quoted name: the root, position stays
        {"1\"Eye\"", false, 0, 1},                                  // another version
        {"\"Eye\"", false, 0, 0},                                   // no version
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Start from the root each time.
        int position = 0;
        // Without this, a row that expects 0 could meet the camera left by the row before.
        ASSERT_TRUE(m_pCameras->ReadTxt(krString("0\"\""), position));
        krTestReportCapture reports({rsERR_BAD_DATA});
        position = 0;
        EXPECT_EQ(m_pCameras->ReadTxt(krString(c.text), position), c.read);
        // The camera's id is known only at run time, so the table marks it with -1.
        EXPECT_EQ(m_pCameras->GetControlledCamera().GetID(), c.controlled < 0 ? camera.GetID() : c.controlled);
        EXPECT_EQ(reports.Reports().size(), c.read ? 0u : 1u);
        // The end position counts only for accepted forms; a refused one is judged by its report.
        if (c.read)
            EXPECT_EQ(position, c.end);
        else
            EXPECT_EQ(reports.Reports()[0].text, "Bad data in wdCameraCtrl::ReadTxt");
    }
    int position = 0;
    ASSERT_TRUE(m_pCameras->ReadTxt(krString("0\"Eye\""), position));
    EXPECT_EQ(Text(), "0\"Eye\"");
}

TEST_F(wdCameraCtrlTest, CameraListHoldsEachHandleOnceInOrder)
{
    const rsResidentID a = Create("rsTest");
    const rsResidentID b = Create("rsTest");
    m_pCameras->AddCamera(a);
    m_pCameras->AddCamera(b);
    // Added again to show that the list neither grows nor reorders.
    m_pCameras->AddCamera(a);
    ASSERT_EQ(m_pCameras->GetCameras().size(), 2u);
    EXPECT_EQ(m_pCameras->GetCameras().front().GetID(), a.GetID());
    // One removal must be enough for a, although it was added twice.
    m_pCameras->RemoveCamera(a);
    ASSERT_EQ(m_pCameras->GetCameras().size(), 1u);
    EXPECT_EQ(m_pCameras->GetCameras().front().GetID(), b.GetID());
}

} // namespace
