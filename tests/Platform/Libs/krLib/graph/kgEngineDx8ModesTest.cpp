// Enumeration of adapters, devices and modes, the display-setting choice and
// the texture-format choice, on a Direct3D object the tests describe.
#include <gtest/gtest.h>

#include <memory>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "kgEngineTestSupport.h"

using namespace port;

namespace {

class kgEngineModesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pEngine = std::make_unique<kgTestEngine>();
        m_pEngine->CreateCtrls();
        m_pEngine->m_pD3D = &m_D3D;
    }
    // The engine only borrows the pointer to a fixture member. Clearing it here means the engine's
    // destruction, which comes after TearDown, finds null instead of an object it does not own.
    void TearDown() override { m_pEngine->m_pD3D = nullptr; }
    kgFakeD3D::Adapter& A(int i = 0) { return m_D3D.m_Adapters[i]; }
    void Modes(std::initializer_list<D3DDISPLAYMODE> modes, int adapter = 0) { A(adapter).modes = modes; }
    kgRequest3D& Request() { return m_pEngine->m_Request; }
    // Asks for the hardware device type (1) in full screen, and leaves the back buffer format and
    // vertex processing of the request as they are.
    void FullScreen(std::int32_t w, std::int32_t h, std::int32_t maxRefresh)
    {
        Request().m_bWindowed = 0;
        Request().m_DeviceType = 1;
        Request().m_FullScreenWidth = w;
        Request().m_FullScreenHeight = h;
        Request().m_MaxRefreshRate = maxRefresh;
    }

    kgFakeD3D m_D3D; // outlives the engine
    kgScopedInterpreter m_Interpreter;
    // Declared last and therefore destroyed first, while the interpreter and m_D3D still exist.
    std::unique_ptr<kgTestEngine> m_pEngine;
};

constexpr D3DFORMAT X8 = D3DFMT_X8R8G8B8;
constexpr D3DFORMAT R5 = D3DFMT_R5G6B5;

} // namespace

TEST_F(kgEngineModesTest, ModesAreFilteredSortedAndTheDefaultIs640x480In16Bits)
{
    // The order is deliberately mixed. Only 320 x 240 has to disappear; 640 x 400 stays, so a
    // height below 480 alone does not drop a mode.
    Modes({{800, 600, 60, R5},
           {320, 240, 60, X8},
           {640, 400, 60, X8},
           {640, 480, 60, X8},
           {800, 600, 75, X8},
           {640, 480, 75, R5},
           {800, 600, 60, X8}});
    ASSERT_EQ(m_pEngine->EnumerateDevices(), 0);
    ASSERT_EQ(m_pEngine->GetAdapterCount(), 1);
    const kgD3DAdapterInfo* a = m_pEngine->GetAdapterInfo(0);
    ASSERT_EQ(a->m_NumDevices, 1); // the HAL; no REF here
    const kgD3DDeviceInfo& d = a->m_Devices[0];
    EXPECT_STREQ(d.m_pDesc, "HAL");
    struct M {
        std::uint32_t w, h, rate;
        D3DFORMAT f;
    };
    // Sorted by format descending (R5G6B5 is 23, X8R8G8B8 is 22), then width and height ascending,
    // then refresh rate descending, which puts 800 x 600 at 75 Hz ahead of 60 Hz.
    const M expect[] = {{640, 480, 75, R5}, {800, 600, 60, R5}, {640, 400, 60, X8},
                        {640, 480, 60, X8}, {800, 600, 75, X8}, {800, 600, 60, X8}};
    ASSERT_EQ(d.m_NumModes, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(d.m_Modes[i].m_Width, expect[i].w) << i;
        EXPECT_EQ(d.m_Modes[i].m_Height, expect[i].h) << i;
        EXPECT_EQ(d.m_Modes[i].m_RefreshRate, expect[i].rate) << i;
        EXPECT_EQ(d.m_Modes[i].m_Format, expect[i].f) << i;
        EXPECT_EQ(d.m_Modes[i].m_Behavior, std::uint32_t(D3DCREATE_HARDWARE_VERTEXPROCESSING));
        EXPECT_EQ(d.m_Modes[i].m_DepthStencilFormat, D3DFMT_D16);
    }
    EXPECT_EQ(d.m_CurrentMode, 0); // the first 640 x 480 in a 16-bit format
    EXPECT_TRUE(d.m_bCanDoWindowed);
    EXPECT_TRUE(d.m_bWindowed);
}

TEST_F(kgEngineModesTest, DefaultModeWithoutA16BitOr640x480Mode)
{
    A().displayFormats = {X8};
    Modes({{640, 480, 75, X8}, {640, 480, 60, X8}, {800, 600, 60, X8}});
    ASSERT_EQ(m_pEngine->EnumerateDevices(), 0);
    // After sorting, 75 Hz is at index 0 and 60 Hz at index 1. Neither is 16-bit, so the search
    // does not settle on the first and ends with the later one.
    EXPECT_EQ(m_pEngine->GetAdapterInfo(0)->m_Devices[0].m_CurrentMode, 1); // the last 640 x 480 met

    Modes({{800, 600, 60, X8}, {1024, 768, 60, X8}});
    ASSERT_EQ(m_pEngine->EnumerateDevices(), 0);
    // With no 640 x 480 mode at all, the default stays at the first entry of the sorted list.
    EXPECT_EQ(m_pEngine->GetAdapterInfo(0)->m_Devices[0].m_CurrentMode, 0);
}

TEST_F(kgEngineModesTest, BehaviourAndDepthFormatChoice)
{
    Modes({{640, 480, 60, X8}});
    A().caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    ASSERT_EQ(m_pEngine->EnumerateDevices(), 0);
    // 0x50 is hardware vertex processing (0x40) joined with the pure device flag (0x10), taken
    // because the caps offer both.
    EXPECT_EQ(m_pEngine->GetAdapterInfo(0)->m_Devices[0].m_Modes[0].m_Behavior, 0x50u);

    // Restricts what the test engine confirms to this one behaviour, so the pure hardware choice
    // of the run before is turned down and mixed (0x80) is what remains.
    m_pEngine->m_OnlyBehavior = D3DCREATE_MIXED_VERTEXPROCESSING;
    ASSERT_EQ(m_pEngine->EnumerateDevices(), 0);
    EXPECT_EQ(m_pEngine->GetAdapterInfo(0)->m_Devices[0].m_Modes[0].m_Behavior, 0x80u);

    // without transform and lighting only software is asked for
    A().caps.DevCaps = 0;
    // Zero lifts the restriction again, and the counter is cleared so that the check below counts
    // this run alone.
    m_pEngine->m_OnlyBehavior = 0;
    m_pEngine->m_ConfirmCalls = 0;
    ASSERT_EQ(m_pEngine->EnumerateDevices(), 0);
    EXPECT_EQ(m_pEngine->GetAdapterInfo(0)->m_Devices[0].m_Modes[0].m_Behavior, 0x20u);
    EXPECT_EQ(m_pEngine->m_ConfirmCalls, 1); // one per format the device type accepts

    // 16 bits without stencil takes D16 even where D24S8 exists; asking for
    // stencil skips it; nothing acceptable rejects the format
    A().depthFormats = {D3DFMT_D24S8, D3DFMT_D16, D3DFMT_D32};
    // The adapter lists D24S8 first and D16 still wins, so the preference order is the engine's
    // and not that of the list.
    EXPECT_EQ(m_pEngine->ChooseDepthFormat(0, D3DDEVTYPE_HAL, X8), D3DFMT_D16);
    Request().m_MinStencilBits = 1;
    EXPECT_EQ(m_pEngine->ChooseDepthFormat(0, D3DDEVTYPE_HAL, X8), D3DFMT_D24S8);
    Request().m_MinStencilBits = 0;
    // D16 and D24S8 are both too shallow for 32 bits, which leaves D32.
    Request().m_MinDepthBits = 32;
    EXPECT_EQ(m_pEngine->ChooseDepthFormat(0, D3DDEVTYPE_HAL, X8), D3DFMT_D32);
    A().depthFormats = {D3DFMT_D24S8};
    Request().m_MinDepthBits = 32;
    EXPECT_EQ(m_pEngine->ChooseDepthFormat(0, D3DDEVTYPE_HAL, X8), D3DFMT_UNKNOWN);
    // The only display format has no acceptable depth format, so the device ends up without a mode
    // and the whole enumeration fails.
    EXPECT_EQ(m_pEngine->EnumerateDevices(), std::int32_t(kgD3DAPPERR_NOCOMPATIBLEDEVICES));
}

TEST_F(kgEngineModesTest, EnumerationErrors)
{
    Modes({{640, 480, 60, X8}});
    m_pEngine->m_RefuseAll = true;
    EXPECT_EQ(m_pEngine->EnumerateDevices(), std::int32_t(kgD3DAPPERR_NOCOMPATIBLEDEVICES));
    EXPECT_EQ(m_pEngine->GetErrorKind(), 0x80000102u);
    m_pEngine->m_RefuseAll = false;

    // With only the reference device present, device type 1 is an error of its own, while type 2
    // accepts that device.
    A().hal = false;
    A().ref = true;
    Request().m_DeviceType = 1;
    EXPECT_EQ(m_pEngine->EnumerateDevices(), std::int32_t(kgD3DAPPERR_NOHARDWAREDEVICE));
    EXPECT_EQ(m_pEngine->GetErrorKind(), 0x80000106u);
    Request().m_DeviceType = 2;
    EXPECT_EQ(m_pEngine->EnumerateDevices(), 0);
    EXPECT_STREQ(m_pEngine->GetAdapterInfo(0)->m_Devices[0].m_pDesc, "REF");

    // Clearing Caps2 also clears the bit by which Direct3D 8 says that a device can render in a
    // window.
    A().caps.Caps2 = 0;
    EXPECT_EQ(m_pEngine->EnumerateDevices(), std::int32_t(kgD3DAPPERR_NOWINDOWABLEDEVICES));
    // The same kind as for NOCOMPATIBLEDEVICES above; only the return value tells the two cases
    // apart.
    EXPECT_EQ(m_pEngine->GetErrorKind(), 0x80000102u);

    // the texts shown for them, with the exit sentence
    EXPECT_STREQ(kgEngineDx8::GetErrorText(kgD3DAPPERR_NOCOMPATIBLEDEVICES, true).GetText(),
                 "Could not find any compatible Direct3D\ndevices.\n\nThis program will now exit.");
    EXPECT_STREQ(kgEngineDx8::GetErrorText(0x80000105u, false).GetText(), "Unable to create the Direct3D device.");
    // A code without a text of its own falls back to the generic sentence.
    EXPECT_STREQ(kgEngineDx8::GetErrorText(0x1234u, false).GetText(), "Generic application error.\n");
}

TEST_F(kgEngineModesTest, EveryAdapterWhenAskedAndUnusableAdaptersLeaveNoEntry)
{
    m_D3D.m_Adapters.resize(2);
    kgFakeD3D::DefaultCaps(A(1));
    A(0).hal = false; // the first offers no usable device
    Modes({{640, 480, 60, X8}}, 0);
    Modes({{800, 600, 60, X8}}, 1);
    // An adapter of -1 asks for every adapter instead of one.
    Request().m_Adapter = -1;
    ASSERT_EQ(m_pEngine->EnumerateDevices(), 0);
    ASSERT_EQ(m_pEngine->GetAdapterCount(), 1);
    // Adapter 0 left no entry, so list index 0 holds adapter number 1. The chosen adapter checked
    // below is the list index, not the Direct3D number.
    EXPECT_EQ(m_pEngine->GetAdapterInfo(0)->m_AdapterNumber, 1u);
    ASSERT_TRUE(m_pEngine->ChooseDisplaySetting());
    EXPECT_EQ(m_pEngine->GetChosenAdapter(), 0);
}

TEST_F(kgEngineModesTest, FullScreenChoiceTakesTheHighestRateWithinTheLimit)
{
    Modes({{800, 600, 60, X8}, {800, 600, 75, X8}, {800, 600, 100, X8}, {640, 480, 60, X8}});
    ASSERT_EQ(m_pEngine->EnumerateDevices(), 0);
    FullScreen(800, 600, 85);
    ASSERT_TRUE(m_pEngine->ChooseDisplaySetting());
    // Of 60, 75 and 100 Hz, 75 is the highest that does not exceed the limit of 85.
    EXPECT_EQ(m_pEngine->GetChosenMode()->m_RefreshRate, 75u);
    EXPECT_FALSE(m_pEngine->IsWindowed());

    Modes({{800, 600, 100, X8}, {800, 600, 120, X8}, {640, 480, 60, X8}});
    ASSERT_EQ(m_pEngine->EnumerateDevices(), 0);
    ASSERT_TRUE(m_pEngine->ChooseDisplaySetting());
    // Both rates exceed 85, and the choice then takes the lower one instead of failing.
    EXPECT_EQ(m_pEngine->GetChosenMode()->m_RefreshRate, 100u);

    Request().m_BackBufferFormat = R5; // no such mode
    EXPECT_FALSE(m_pEngine->ChooseDisplaySetting());
    // Zero removes the condition on the format, so the next refusal comes from the size alone.
    Request().m_BackBufferFormat = 0;
    FullScreen(1280, 1024, 0);
    EXPECT_FALSE(m_pEngine->ChooseDisplaySetting());
}

TEST_F(kgEngineModesTest, WindowedChoiceTakesTheFirstWindowableDeviceWhateverItsType)
{
    A().ref = true;
    A().caps.DevCaps = 0; // no transform and lighting
    Modes({{640, 480, 60, R5}, {800, 600, 60, X8}});
    ASSERT_EQ(m_pEngine->EnumerateDevices(), 0);
    Request().m_DeviceType = 2;
    Request().m_VertexProcessing = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    ASSERT_TRUE(m_pEngine->ChooseDisplaySetting());
    // The request names the reference type (2), yet the HAL device is taken.
    EXPECT_EQ(m_pEngine->GetChosenDevice()->m_DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(m_pEngine->GetChosenDevice()->m_CurrentMode, 0); // its default mode
    EXPECT_TRUE(m_pEngine->IsWindowed());
    // The choice writes back into the request: hardware processing was asked for, and software
    // (0x20) replaces it.
    EXPECT_EQ(Request().m_VertexProcessing, 0x20); // no hardware vertex processing there
}

TEST_F(kgEngineModesTest, ModeLimitsAreReportedAndNeverStopTheEnumeration)
{
    krTestReportCapture reports({krERR_ASSERT_SILENT});
    std::vector<D3DDISPLAYMODE> many;
    // The widths run from 640 to 799, so all 160 modes are distinct and the limit alone can
    // shorten the list.
    for (std::uint32_t i = 0; i < 160; ++i)
        many.push_back({640 + i, 480, 60, X8});
    A().modes = many;
    ASSERT_EQ(m_pEngine->EnumerateDevices(), 0);
    EXPECT_EQ(m_pEngine->GetAdapterInfo(0)->m_Devices[0].m_NumModes, 149);
    // Only the first report is pinned down; how many follow is left open.
    ASSERT_GE(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Max modes reached, NumModes = 150");
}

TEST_F(kgEngineModesTest, CompareModesOrder)
{
    // A negative result puts the first mode earlier. The format with the larger number, R5G6B5,
    // therefore leads.
    D3DDISPLAYMODE a{640, 480, 60, R5}, b{640, 480, 60, X8};
    EXPECT_LT(kgEngineDx8::CompareModes(a, b), 0); // format descending
    D3DDISPLAYMODE c{800, 480, 60, X8}, d{640, 600, 60, X8};
    EXPECT_GT(kgEngineDx8::CompareModes(c, d), 0); // width ascending first
    D3DDISPLAYMODE e{640, 480, 85, X8}, f{640, 480, 60, X8};
    EXPECT_LT(kgEngineDx8::CompareModes(e, f), 0); // refresh descending
    EXPECT_EQ(kgEngineDx8::CompareModes(e, e), 0);
}

TEST_F(kgEngineModesTest, TextureFormatChoiceWalksThePreferenceRow)
{
    Modes({{640, 480, 60, X8}});
    A().textureFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    ASSERT_EQ(m_pEngine->EnumerateDevices(), 0);
    // The format list is built for the chosen device, so a display setting is chosen first.
    ASSERT_TRUE(m_pEngine->ChooseDisplaySetting());
    m_pEngine->BuildTextureFormatList();
    ASSERT_EQ(m_pEngine->GetTextureFormatCount(), 3);
    EXPECT_EQ(m_pEngine->GetTextureFormat(0), kgCOLOR_A8R8G8B8); // in the order of the check
    EXPECT_EQ(m_pEngine->GetTextureFormat(2), kgCOLOR_R5G6B5);
    EXPECT_TRUE(m_pEngine->IsTextureFormatSupported(kgCOLOR_X8R8G8B8));
    EXPECT_FALSE(m_pEngine->IsTextureFormatSupported(kgCOLOR_A4R4G4B4));
    // The row names replacements, not the format itself: A8R8G8B8 is supported here and the answer
    // is still none.
    EXPECT_EQ(m_pEngine->ChooseTextureFormat(kgCOLOR_A8R8G8B8), kgCOLOR_NONE); // no A4R4G4B4 here
    EXPECT_EQ(m_pEngine->ChooseTextureFormat(kgCOLOR_L8), kgCOLOR_R5G6B5);
    EXPECT_EQ(m_pEngine->ChooseTextureFormat(kgCOLOR_A4R4G4B4), kgCOLOR_A8R8G8B8);
    EXPECT_EQ(m_pEngine->ChooseTextureFormat(kgCOLOR_R8G8B8), kgCOLOR_X8R8G8B8);
    EXPECT_EQ(m_pEngine->ChooseTextureFormat(kgCOLOR_NONE), kgCOLOR_NONE);
}
