// The library start-up creates process-wide singletons once per process, so
// each scenario runs in a child process of its own (a death test that must
// exit with 0), leaving this process untouched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Port/d3d8/D3D8.h"
#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "core/krCoreInstruction.h"
#include "core/krDataPathList.h"
#include "core/krGlobals.h"
#include "graph/kgEngineDx8.h"
#include "input/kiInputDx8.h"
#include "lib/klInit.h"

namespace {

std::string g_Failures;
std::string g_Scratch; // the scenario's temporary folder, removed by Finish

// A temporary folder for the scenario (the child process), named after it.
const char* MakeScratch(const char* name)
{
    g_Scratch = (std::filesystem::temp_directory_path() / (std::string(name) + "XXXXXX")).string();
    return mkdtemp(g_Scratch.data());
}

#define CHECK(cond)                                                                                                    \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            g_Failures += std::string(__FILE__ ":") + std::to_string(__LINE__) + ": " #cond "\n";                      \
    } while (0)

[[noreturn]] void Finish()
{
    // The scenario ends by _Exit, past every destructor: its folder goes here.
    if (!g_Scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_Scratch, ec);
    }
    std::fputs(g_Failures.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(g_Failures.empty() ? 0 : 1);
}

bool HasReport(const krTestReportCapture& reports, const std::string& text)
{
    for (const auto& r : reports.Reports())
        if (r.text == text)
            return true;
    return false;
}

// The game's start file configures the request and the window before any
// window exists; the core commands behave as their table says.
void StartFileScenario()
{
    krTestReportCapture reports({krERR_WARNING, krERR_TRACE});
    CHECK(krLibStart(krString("data/config/start.ini")));
    CHECK(HasReport(reports, "----------------- krLibInit Start -----------"));
    CHECK(g_pInstruction != nullptr);
    CHECK(g_pEngineDx8 != nullptr);
    CHECK(g_pLooper != nullptr);
    if (!g_pEngineDx8 || !g_pInstruction)
        Finish();
    const kgRequest3D& r = g_pEngineDx8->GetRequest3DParams();
    CHECK(r.m_bWindowed == 1);
    CHECK(r.m_WindowX == 0 && r.m_WindowY == 300 && r.m_WindowWidth == 800 && r.m_WindowHeight == 600);
    CHECK(r.m_FullScreenWidth == 800 && r.m_FullScreenHeight == 600);
    CHECK(r.m_Adapter == 0);
    CHECK(r.m_DeviceType == 1);
    CHECK(r.m_VertexProcessing == 0x40);
    CHECK(r.m_BackBufferFormat == 23);
    CHECK(!g_pEngineDx8->IsFrameRateDisplay());
    CHECK(!g_pEngineDx8->IsStatsDisplay());
    CHECK(g_pEngineDx8->GetBackgroundColor().GetARGB() == 0xFF000000u);
    CHECK(std::string(g_pEngineName->GetText()) == "Tavo_Island");
    krDataPathList* paths = krGlobals::Get()->GetDataPaths();
    CHECK(paths->Count() >= 1 && std::string(paths->Get(paths->Count() - 1)) == "data/");
    // every module's commands are there
    for (const char* name :
         {"krPrint", "krInclude", "krDataLibPath", "krAddZipFile", "Help", "kgSet3D", "kiKeyLoad", "krSetLanguage"})
        CHECK(g_pInstruction->Find(name) != nullptr);

    // a second interpreter set-up registers nothing
    int commands = g_pInstruction->GetCommandCount();
    reports.Clear();
    InitDecodeInstruction();
    CHECK(g_pInstruction->GetCommandCount() == commands);
    CHECK(HasReport(reports, "InitDecodeInstruction appel\xC3\xA9 deux fois"));

    // krPrint: each parameter followed by one blank
    reports.Clear();
    g_pInstruction->ExecuteLine("krPrint hello world");
    CHECK(HasReport(reports, "hello world "));
    // krDataLibPath keeps both, in order; krAddZipFile only records
    int before = paths->Count();
    g_pInstruction->ExecuteLine("krDataLibPath first/");
    g_pInstruction->ExecuteLine("krDataLibPath second/");
    CHECK(paths->Count() == before + 2);
    CHECK(std::string(paths->Get(before)) == "first/" && std::string(paths->Get(before + 1)) == "second/");
    g_pInstruction->ExecuteLine("krAddZipFile pack.zip");
    krStringList* archives = krGlobals::Get()->GetArchives();
    CHECK(archives->size() >= 1 && std::string(archives->back().GetText()) == "pack.zip");

    // a start file that cannot be read: false, and start-up goes on
    CHECK(!g_pInstruction->ExecuteFile("no/such/start.ini"));
    Finish();
}

void HelpScenario()
{
    const char* dir = MakeScratch("klInitHelp");
    if (!dir || chdir(dir) != 0) {
        g_Failures = "no temporary directory";
        Finish();
    }
    {
        std::ofstream("start.ini") << "krInclude more.ini\n";
        std::ofstream("more.ini") << "kgFR 1\n";
    }
    CHECK(krLibStart(krString("start.ini")));
    CHECK(g_pEngineDx8 && g_pEngineDx8->IsFrameRateDisplay()); // through the included file
    krTestReportCapture reports({krERR_WARNING});
    g_pInstruction->ExecuteLine("Help");
    g_pInstruction->ExecuteLine("Help list");
    g_pInstruction->ExecuteLine("Help list.lst");
    CHECK(HasReport(reports, "liste des instructions sauv\xC3\xA9"
                             "e dans intruction.txt"));
    CHECK(HasReport(reports, "liste des instructions sauv\xC3\xA9"
                             "e dans list.txt"));
    for (const char* name : {"intruction.txt", "list.txt", "list.lst"}) {
        std::ifstream in(name);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CHECK(all.find("kgSet3D") != std::string::npos);
    }
    Finish();
}

// krLibBegin opens the device on a window and turns the displays on; a
// failed start reports the engine's error number.
void BeginScenario()
{
    const char* dir = MakeScratch("klInitBegin");
    if (!dir) {
        g_Failures = "no temporary directory";
        Finish();
    }
    std::string file = std::string(dir) + "/start.ini";
    std::ofstream(file) << "kgWindow 0,0,64,64\nkgSet3D 0,\"HAL\",\"HW\",32\n";
    CHECK(krLibStart(krString(file.c_str())));
    CHECK(krLibBegin3D());
    krTestReportCapture reports({krERR_WARNING});
    port::d3d8::RefuseCreateDevice(port::D3DFMT_UNKNOWN, 0);
    CHECK(!krLibBegin(nullptr));
    CHECK(HasReport(reports, "Begin3D failed error number:" + std::to_string(std::int32_t(0x80000105u))));
    port::d3d8::ClearCreateDeviceRefusals();
    CHECK(krLibBegin(nullptr));
    CHECK(HasReport(reports, "krLibBegin Success"));
    CHECK(g_pEngineDx8->GetDevice() != nullptr);
    CHECK(g_pEngineDx8->IsFrameRateDisplay() && g_pEngineDx8->IsStatsDisplay());
    CHECK(g_pInput != nullptr);
    Finish();
}

class klInitTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

} // namespace

TEST_F(klInitTest, StartFileConfiguresTheRequestAndTheWindow)
{
    EXPECT_EXIT(StartFileScenario(), ::testing::ExitedWithCode(0), "");
}

TEST_F(klInitTest, IncludeAndHelpFiles) { EXPECT_EXIT(HelpScenario(), ::testing::ExitedWithCode(0), ""); }

TEST_F(klInitTest, BeginOpensTheDeviceOrReportsTheErrorNumber)
{
    EXPECT_EXIT(BeginScenario(), ::testing::ExitedWithCode(0), "");
}
