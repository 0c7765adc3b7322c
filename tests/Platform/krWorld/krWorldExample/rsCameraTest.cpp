// Camera residents: they enter and leave the camera controller's list with
// their registration, and their text form (lens, vector, flags, target)
// round-trips.
#include "krWorldExample/src/rsCamera.h"

#include <gtest/gtest.h>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "Platform/krWorld/krResident/WorldTestSupport.h"
#include "krResident/src/lkMatrix.h"
#include "krResident/src/wdCameraCtrl.h"
#include "krWorldExample/src/wdPrototypeExample.h"

namespace {

// Checks camera residents against a live camera controller. Each test builds cameras through Make,
// which keeps their handles in the fixture, then looks at them from two sides: the ids the
// controller lists, and the text that WriteTxt gives and ReadTxt takes. The read tests feed
// hand-written forms and check the lens, the flags, the target link and where the read position
// ended. The controller must stand before the first Make, since a camera is listed as it
// registers.
class rsCameraTest : public wdtest::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        m_pCameras = std::make_unique<wdCameraCtrl>();
        wdPrototypeExample::RegisterAll();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the handles go while the controller and the world still stand,
        // then the controller, then the world.
        m_Handles.clear();
        m_pCameras.reset();
        WorldTest::TearDown();
    }
    // Gives null when the created resident is not an rsCamera, so a caller that can't rely on the
    // class asserts the result first.
    rsCamera* Make()
    {
        m_Handles.push_back(Create("rsCamera"));
        return dynamic_cast<rsCamera*>(m_Handles.back().Get());
    }
    std::vector<std::int32_t> CameraIDs()
    {
        std::vector<std::int32_t> ids;
        for (const rsResidentID& h : m_pCameras->GetCameras())
            ids.push_back(h.GetID());
        return ids;
    }
    static std::string Text(rsResident* resident)
    {
        krString text;
        resident->WriteTxt(text);
        return text.GetText();
    }

    std::unique_ptr<wdCameraCtrl> m_pCameras;
    std::vector<rsResidentID> m_Handles;
};

TEST_F(rsCameraTest, CamerasEnterTheControllerInRegistrationOrderAndLeaveWhenUnregistered)
{
    ASSERT_NE(g_pPrototype->FindByClassID(rsCamera::kClassID), nullptr);
    EXPECT_STREQ(g_pPrototype->FindByClassID(rsCamera::kClassID)->GetClassName(), "rsCamera");
    rsCamera* first = Make();
    rsCamera* second = Make();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CameraIDs(), (std::vector<std::int32_t>{first->GetID(), second->GetID()}));
    // Taken before the destruction; from the flush on, only the second camera's id is expected in
    // the list.
    const std::int32_t secondID = second->GetID();
    rsResidentID(first->GetID()).Destroy();
    m_pResidents->FlushDestroyed();
    EXPECT_EQ(CameraIDs(), std::vector<std::int32_t>{secondID});
}

TEST_F(rsCameraTest, DefaultCameraWritesItsFormAndReadsBackIntoAnother)
{
    rsCamera* camera = Make();
    const std::string text = Text(camera);
    // The second line opens with the lens: 0.785398 is a quarter of pi, 1.333333 is 4 / 3, and the
    // fourth number, 1000, is the far plane.
    EXPECT_EQ(text, "0 0 2 0 0 \"World\" 0 0 0.000000,10.000000,0.000000 1.000000,1.000000,1.000000 "
                    "0.000000 0.000000 0.000000\n"
                    "0.785398 1.333333 1.000000 1000.000000 0.000000,0.000000,1.000000 0 0 0 0\n"
                    "NoTarget");
    rsCamera* copy = Make();
    // Moved off the defaults first, so the equal text below proves that these fields were really
    // read.
    copy->m_FieldOfView = 2.0f;
    copy->m_Vector = kmVector3(5, 5, 5);
    copy->m_Flag2 = true;
    int position = 0;
    ASSERT_TRUE(copy->ReadTxt(krString(text.c_str()), position));
    EXPECT_EQ(position, static_cast<int>(text.size()));
    EXPECT_EQ(Text(copy), text);
    EXPECT_EQ(copy->GetTarget(), nullptr);
}

TEST_F(rsCameraTest, TargetLinkIsAnsweredByItsFlagsAndNoTargetDestroysIt)
{
    rsCamera* camera = Make();
    rsCamera* aim = Make();
    // The target's form names its parent by this name, so it must be set before the read can link
    // to the second camera.
    g_pNameCtrl->SetName(rsResidentID(aim->GetID()), krString("Aim"));
    // The flags 1 0 1 0 land in m_Flag1, m_Flag2, m_Targeting and m_TargetFrame. The 1 before
    // 0,0,4 comes back as the attach kind.
    const std::string targeted = "0 0 2 0 0 \"World\" 0 0 1,2,3 1,1,1 0 0 0\n"
                                 "0.5 2 0.5 500 0,1,0 1 0 1 0\n"
                                 "Target 2 0 0 \"Aim\" 0 1 0,0,4 1,1,1 0 0 0";
    int position = 0;
    ASSERT_TRUE(camera->ReadTxt(krString(targeted.c_str()), position));
    EXPECT_FLOAT_EQ(camera->m_FieldOfView, 0.5f);
    EXPECT_FLOAT_EQ(camera->m_FarPlane, 500.0f);
    EXPECT_TRUE(camera->m_Flag1);
    EXPECT_FALSE(camera->m_Flag2);
    lkLink* target = camera->GetTarget();
    ASSERT_NE(target, nullptr);
    rsResidentID parent;
    EXPECT_EQ(target->GetParent(parent).GetID(), aim->GetID());
    EXPECT_EQ(target->GetAttachKind(), 1);
    // Flag 3 alone: a target, but the camera still placed by its own link.
    EXPECT_EQ(camera->GetActiveLink(), camera->GetLink());
    camera->m_TargetFrame = true;
    EXPECT_EQ(camera->GetActiveLink(), target);
    // Clearing the flag only hides the link: once it is set again, the link is written with its
    // offset 0,0,4 intact.
    camera->m_Targeting = false;
    EXPECT_EQ(camera->GetTarget(), nullptr);
    EXPECT_EQ(camera->GetActiveLink(), camera->GetLink());
    camera->m_Targeting = true;
    // The target's form is written back as it was read.
    EXPECT_NE(Text(camera).find("\nTarget 2 0 0 \"Aim\" 0 1 0.000000,0.000000,4.000000"), std::string::npos);

    position = 0;
    // Both target flags are 1 here, yet the lower-case word still counts as no target, so the
    // active link falls back to the camera's own.
    const std::string plain = "0 0 2 0 0 \"World\" 0 0 0,0,0 1,1,1 0 0 0\n1 1 1 1 0,0,1 0 0 1 1\nnotarget";
    ASSERT_TRUE(camera->ReadTxt(krString(plain.c_str()), position));
    EXPECT_EQ(camera->GetTarget(), nullptr);
    EXPECT_EQ(camera->GetActiveLink(), camera->GetLink());
}

TEST_F(rsCameraTest, BadFormsAreRefusedKeepingWhatWasRead)
{
    rsCamera* camera = Make();
    struct Case {
        const char* text;
        // How many rsERR_BAD_DATA reports the form must raise; a form that merely breaks off or
        // has another word fails silently with 0.
        std::size_t reports;
    };
    const Case cases[] = {
        {"1 0 2 0 0 \"World\" 0 0 0,0,0 1,1,1 0 0 0\n1 1 1 1 0,0,1 0 0 0 0\nNoTarget", 1},      // version
        {"0 0 2 0 0 \"World\" 0 0 0,0,0 1,1,1 0 0 0\n0.25 1 1 1 0,0,1 0 0 0 0", 0},             // no target word
        {"0 0 2 0 0 \"World\" 0 0 0,0,0 1,1,1 0 0 0\n0.25 1 1 1 0,0,1 0 0 0 0\nAimAt", 0},      // other word
        {"0 0 2 0 0 \"World\" 0 0 0,0,0 1,1,1 0 0 0\n0.25 1 1 1 0,0,1 0 0 0 0\nTarget", 0},     // no class id
        {"0 0 2 0 0 \"World\" 0 0 0,0,0 1,1,1 0 0 0\n0.25 1 1 1 0,0,1 0 0 0 0\nTarget 9 0", 1}, // unknown class
        // the target's own form broken: the camera's read fails with it
        {"0 0 2 0 0 \"World\" 0 0 0,0,0 1,1,1 0 0 0\n0.25 1 1 1 0,0,1 0 0 0 0\nTarget 2 0 0 \"Aim", 0},
        // the text ends before the comma that is stepped over
        {"0 0 2 0 0 \"World\" 0 0 0,0,0 1,1,1 0 0 0\n0.25 1 1 1 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each case, so the count covers one read only.
        krTestReportCapture reports({rsERR_BAD_DATA});
        int position = 0;
        EXPECT_FALSE(camera->ReadTxt(krString(c.text), position));
        EXPECT_EQ(reports.Reports().size(), c.reports);
        EXPECT_EQ(camera->GetTarget(), nullptr);
    }
    // The lens read before the missing target word stays.
    EXPECT_FLOAT_EQ(camera->m_FieldOfView, 0.25f);
}

} // namespace
