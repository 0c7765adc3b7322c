// The campaign list, the campaign records and the progress file: the game's
// own campaigns, progress saved and read back, and damaged files falling back
// to defaults with a message.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "APPLI/GameData/pwdDesignTestSupport.h"
#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "Port/fs/PortPath.h"
#include "core/krErrorRegistry.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koTextCtrl.h"
#include "support/Regenerated.h"

namespace {

std::string Narrow(const krStringW& text) { return WideToNarrow(text).GetText(); }

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string Int32Bytes(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}

// Gives the localised-text controller for the test's lifetime.
class TextCtrlScope {
public:
    TextCtrlScope() { koOverlayWidgetInternalCtrl::Init(reinterpret_cast<koWidgetManager*>(&m_Manager)); }
    ~TextCtrlScope() { koOverlayWidgetInternalCtrl::Clear(); }
    TextCtrlScope(const TextCtrlScope&) = delete;
    TextCtrlScope& operator=(const TextCtrlScope&) = delete;
    void Add(const char* key, const char16_t* text)
    {
        koOverlayWidgetInternalCtrl::GetTextCtrl()->AddText(key, krStringW(text));
    }

private:
    alignas(8) char m_Manager[8] = {};
};

std::vector<std::string> s_Warnings;

void RecordWarning(krErrorInfo* info) { s_Warnings.emplace_back(info->m_Text); }

class snoCampaignDataBaseTest : public pwdDesignTest {
protected:
    void SetUp() override
    {
        pwdDesignTest::SetUp();
        s_Warnings.clear();
        m_pRegistry->Register(krERR_WARNING, "campaign test", &RecordWarning);
    }

    std::string ScenarioFolder() { return (Scratch() / "scenario").string() + "/"; }
    std::string SaveFolder() { return (Scratch() / "save").string() + "/"; }
    void WriteScenario(const std::string& name, const std::string& text)
    {
        WriteFile(Scratch() / "scenario" / name, text);
    }
    void Load(snoCampaignDataBase& database) { database.Load(ScenarioFolder().c_str(), SaveFolder().c_str()); }
    static bool Warned(const std::string& part)
    {
        for (const std::string& w : s_Warnings)
            if (w.find(part) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace

// The game's own campaigns: three, read with their shared base document and
// their mission lists, their texts localised.
TEST_F(snoCampaignDataBaseTest, LoadsTheGameCampaigns)
{
    TextCtrlScope texts;
    texts.Add("&CAMPAIGN_1_TITLE", u"First steps");
    texts.Add("&CAMPAIGN_1_DESC", u"Line one\\nLine two");
    snoCampaignDataBase database;
    database.Load("data/design/scenario/", SaveFolder().c_str());
    EXPECT_TRUE(s_Warnings.empty()) << s_Warnings.front();
    EXPECT_STREQ(database.GetScenarioFolder().GetText(), "data/design/scenario/");
    ASSERT_EQ(database.GetCampaignCount(), 3);
    EXPECT_EQ(database.GetProgress(), 1);

    const snoCampaign* first = database.GetCampaign(0);
    EXPECT_STREQ(first->GetFolder().GetText(), "data/design/scenario/campaign1/");
    EXPECT_EQ(Narrow(first->GetTitle()), "First steps");
    EXPECT_EQ(Narrow(first->GetDescription()), "Line one\\nLine two");
    EXPECT_STREQ(first->GetTitleKey().GetText(), "&CAMPAIGN_1_TITLE");
    EXPECT_STREQ(first->GetEndingText().GetText(), "&CAMPAIGN_1_END");
    EXPECT_STREQ(first->GetCinematicName().GetText(), "&CAMPAIGN_1_VIDEO");
    EXPECT_EQ(first->GetBudget(), 8000);                // its own
    EXPECT_FLOAT_EQ(first->GetSellBackFactor(), 0.75f); // from the base document
    ASSERT_EQ(first->GetMissionCount(), 3);
    EXPECT_STREQ(first->GetMissionList()[0].GetText(), "opening");
    EXPECT_STREQ(first->GetMissionList()[1].GetText(), "visitors");
    EXPECT_STREQ(first->GetMissionList()[2].GetText(), "accounts");

    // Every campaign plays on a shipped island, starts with a shipped world
    // file (its park's entrance), ends with a shipped video and names mission
    // files that exist.
    for (int i = 0; i < database.GetCampaignCount(); ++i) {
        const snoCampaign* campaign = database.GetCampaign(i);
        krString island(campaign->GetIsland());
        island.MakeLower();
        EXPECT_TRUE(std::filesystem::is_directory("data/design/landscape/" + std::string(island.GetText()))) << i;
        EXPECT_TRUE(std::filesystem::is_regular_file("data/video/" + std::string(campaign->GetEndingVideo().GetText())))
            << i;
        EXPECT_STREQ(campaign->GetWorldFile().GetText(), "park.wld") << i;
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(campaign->GetFolder().GetText()) +
                                                     campaign->GetWorldFile().GetText()))
            << i;
        EXPECT_GT(campaign->GetMissionCount(), 0) << i;
        for (const krString& mission : campaign->GetMissionList())
            EXPECT_TRUE(std::filesystem::is_regular_file(std::string(campaign->GetFolder().GetText()) +
                                                         mission.GetText() + ".ini"))
                << mission.GetText();
    }
    // A campaign without [CONTEXT] of its own takes the base document's.
    EXPECT_EQ(database.GetCampaign(1)->GetBudget(), 5000);
    EXPECT_EQ(database.GetCampaign(2)->GetBudget(), 12000);
    EXPECT_FLOAT_EQ(database.GetCampaign(2)->GetSellBackFactor(), 0.5f);
    EXPECT_EQ(database.GetCampaign(3), nullptr);
    EXPECT_EQ(database.GetCampaign(-1), nullptr);
}

// A first start makes the progress file with 1; a raised progress saved is
// what the next start reads; only campaigns below it are open.
TEST_F(snoCampaignDataBaseTest, ProgressIsCreatedSavedAndReadBack)
{
    WriteScenario("campaignlist.ini", "3\na\nb\nc\n");
    {
        snoCampaignDataBase database;
        Load(database);
        EXPECT_EQ(database.GetProgress(), 1);
        EXPECT_EQ(ReadBytes(Scratch() / "save" / "tavo.dat"), Int32Bytes(1));
        EXPECT_TRUE(database.IsCampaignOpen(0));
        EXPECT_FALSE(database.IsCampaignOpen(1));
        database.SetProgress(3);
        EXPECT_TRUE(database.SaveProgress(SaveFolder().c_str()));
    }
    EXPECT_EQ(ReadBytes(Scratch() / "save" / "tavo.dat"), Int32Bytes(3));
    EXPECT_FALSE(std::filesystem::exists(Scratch() / "save" / "tavo.dat.tmp"));
    snoCampaignDataBase again;
    Load(again);
    EXPECT_EQ(again.GetProgress(), 3);
    EXPECT_TRUE(again.IsCampaignOpen(2));
    EXPECT_FALSE(again.IsCampaignOpen(3)); // past the list
}

// A save that cannot be written answers false, says so, and leaves the old
// file as it was, whichever step of the write fails (a full disk shows at the
// flush or the close, not at the write), with no temporary file left.
TEST_F(snoCampaignDataBaseTest, FailedSaveKeepsTheOldProgress)
{
    snoCampaignDataBase database;
    Load(database);
    database.SetProgress(2);
    ASSERT_TRUE(database.SaveProgress(SaveFolder().c_str()));
    for (port::fs::WriteStep step :
         {port::fs::WriteStep::CreateTemporary, port::fs::WriteStep::Write, port::fs::WriteStep::Flush,
          port::fs::WriteStep::Close, port::fs::WriteStep::Rename}) {
        port::fs::SetWriteFaultHook(
            [](port::fs::WriteStep at, void* user) { return at == *static_cast<port::fs::WriteStep*>(user); }, &step);
        database.SetProgress(4);
        s_Warnings.clear();
        EXPECT_FALSE(database.SaveProgress(SaveFolder().c_str())) << static_cast<int>(step);
        port::fs::SetWriteFaultHook(nullptr, nullptr);
        EXPECT_TRUE(Warned("tavo.dat")) << static_cast<int>(step);
        EXPECT_EQ(ReadBytes(Scratch() / "save" / "tavo.dat"), Int32Bytes(2)) << static_cast<int>(step);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Scratch() / "save"))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"tavo.dat"}) << static_cast<int>(step);
    }
}

// A progress file that is there but cannot be read (whoever runs the game:
// a link that loops, a FIFO, a folder) is reported and left as it is: the
// campaign's end does not write progress 2 over a player's 3.
TEST_F(snoCampaignDataBaseTest, UnreadableProgressIsReportedAndNeverWrittenOver)
{
    WriteScenario("campaignlist.ini", "3\na\nb\nc\n");
    const std::filesystem::path file = Scratch() / "save" / "tavo.dat";
    std::filesystem::create_directories(file.parent_path());
    const struct {
        const char* m_Name;
        void (*m_Make)(const std::filesystem::path&);
    } cases[] = {
        {"looping link", [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.filename(), p); }},
        {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(file);
        c.m_Make(file);
        const auto type = std::filesystem::symlink_status(file).type();
        s_Warnings.clear();
        snoCampaignDataBase database;
        Load(database);
        EXPECT_EQ(database.GetProgress(), 1) << c.m_Name;
        EXPECT_TRUE(database.IsProgressUnreadable()) << c.m_Name;
        EXPECT_TRUE(Warned("cannot be read")) << c.m_Name;
        database.SetProgress(2);
        EXPECT_FALSE(database.SaveProgress(SaveFolder().c_str())) << c.m_Name;
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), type) << c.m_Name;
    }
    std::filesystem::remove_all(file);
}

// The progress is the file's first 32-bit value, whatever follows it: a
// longer file holding 3 opens the third campaign (it used to be taken as
// damaged, and ending the first campaign then wrote 2 over the player's 3).
// What cannot hold a progress (shorter than 4 bytes, a value out of range)
// gives progress 1 with a message; its bytes are moved aside whole and the
// progress is written anew, so that a campaign won afterwards is kept (it
// used to be kept in place and never written again: every later win was
// lost).
TEST_F(snoCampaignDataBaseTest, TheProgressIsTheFilesFirstValueAndADamagedFileIsKept)
{
    WriteScenario("campaignlist.ini", "0\n");
    const std::filesystem::path file = Scratch() / "save" / "tavo.dat";
    const struct {
        const char* m_Name;
        std::string m_Bytes;
        std::int32_t m_Progress; // 0: damaged
    } cases[] = {
        {"five bytes", Int32Bytes(3) + "x", 3},
        {"eight bytes", Int32Bytes(3) + Int32Bytes(7), 3},
        {"long", Int32Bytes(2) + std::string(1000, '\xFF'), 2},
        {"largest", Int32Bytes(snoCampaignDataBase::kMaxCampaigns + 1) + "x", snoCampaignDataBase::kMaxCampaigns + 1},
        {"one byte", std::string("\x03", 1), 0},
        {"three bytes", std::string("\x03\x00\x00", 3), 0},
        {"zero", Int32Bytes(0), 0},
        {"negative", Int32Bytes(-5) + "xy", 0},
        {"huge", Int32Bytes(0x7FFFFFFF), 0},
    };
    for (const auto& c : cases) {
        WriteFile(file, c.m_Bytes);
        s_Warnings.clear();
        snoCampaignDataBase database;
        Load(database);
        if (c.m_Progress > 0) {
            EXPECT_EQ(database.GetProgress(), c.m_Progress) << c.m_Name;
            EXPECT_FALSE(database.IsProgressUnreadable()) << c.m_Name;
            EXPECT_TRUE(s_Warnings.empty()) << c.m_Name << ": " << s_Warnings.front();
            // Nothing is written at start; a raised progress is then written
            // as the four bytes of a progress file.
            EXPECT_EQ(ReadBytes(file), c.m_Bytes) << c.m_Name;
            database.SetProgress(c.m_Progress + 1);
            EXPECT_TRUE(database.SaveProgress(SaveFolder().c_str())) << c.m_Name;
            EXPECT_EQ(ReadBytes(file), Int32Bytes(c.m_Progress + 1)) << c.m_Name;
        } else {
            const std::filesystem::path aside = Scratch() / "save" / "tavo-damaged.dat";
            EXPECT_EQ(database.GetProgress(), 1) << c.m_Name;
            EXPECT_FALSE(database.IsProgressUnreadable()) << c.m_Name;
            EXPECT_TRUE(Warned("damaged")) << c.m_Name;
            EXPECT_EQ(std::string(database.GetKeptAside().GetText()), SaveFolder() + "tavo-damaged.dat") << c.m_Name;
            EXPECT_EQ(ReadBytes(aside), c.m_Bytes) << c.m_Name;
            EXPECT_EQ(ReadBytes(file), Int32Bytes(1)) << c.m_Name;
            database.SetProgress(2);
            EXPECT_TRUE(database.SaveProgress(SaveFolder().c_str())) << c.m_Name;
            EXPECT_EQ(ReadBytes(file), Int32Bytes(2)) << c.m_Name;
            EXPECT_EQ(ReadBytes(aside), c.m_Bytes) << c.m_Name;
            std::filesystem::remove(aside);
        }
        EXPECT_EQ(database.GetFirstWriteError(), 0) << c.m_Name;
        EXPECT_EQ(database.GetKeepAsideError(), 0) << c.m_Name;
    }
}

// A damaged progress file never takes the place of one kept aside before:
// it gets the next free name. When every name is taken it stays where it
// is, kept as it is and never written over, and the cause is kept for the
// player's message; once the player was told, the next start knows it, and
// a name freed lets the file go aside at the next start.
TEST_F(snoCampaignDataBaseTest, ADamagedProgressFileNeverReplacesOneKeptAsideBefore)
{
    WriteScenario("campaignlist.ini", "0\n");
    const std::filesystem::path save = Scratch() / "save";
    const std::filesystem::path file = save / "tavo.dat";
    WriteFile(save / "tavo-damaged.dat", "first");
    WriteFile(file, "xy");
    {
        snoCampaignDataBase database;
        Load(database);
        EXPECT_EQ(std::string(database.GetKeptAside().GetText()), SaveFolder() + "tavo-damaged-2.dat");
        EXPECT_EQ(ReadBytes(save / "tavo-damaged.dat"), "first");
        EXPECT_EQ(ReadBytes(save / "tavo-damaged-2.dat"), "xy");
        EXPECT_EQ(ReadBytes(file), Int32Bytes(1));
        EXPECT_TRUE(database.NoteDamageTold(krString(SaveFolder().c_str())));
    }
    for (int n = 3; n <= snoCampaignDataBase::kMaxKeptAside; ++n)
        WriteFile(save / ("tavo-damaged-" + std::to_string(n) + ".dat"), "older");
    WriteFile(file, Int32Bytes(-1));
    for (int start = 0; start < 2; ++start) {
        s_Warnings.clear();
        snoCampaignDataBase database;
        Load(database);
        EXPECT_EQ(database.GetProgress(), 1);
        EXPECT_TRUE(database.GetKeptAside().IsEmpty());
        EXPECT_EQ(database.GetKeepAsideError(), EEXIST);
        EXPECT_TRUE(database.IsProgressDamaged());
        EXPECT_FALSE(database.IsProgressUnreadable());
        EXPECT_EQ(database.IsNamesTakenTold(), start == 1) << start;
        EXPECT_TRUE(Warned("could not be moved aside"));
        database.SetProgress(2);
        EXPECT_FALSE(database.SaveProgress(SaveFolder().c_str()));
        EXPECT_TRUE(Warned("was damaged and could not be moved aside at start"));
        EXPECT_EQ(ReadBytes(file), Int32Bytes(-1));
        EXPECT_EQ(ReadBytes(save / "tavo-damaged-2.dat"), "xy");
        EXPECT_TRUE(database.NoteDamageTold(krString(SaveFolder().c_str())));
    }
    std::filesystem::remove(save / "tavo-damaged-7.dat");
    snoCampaignDataBase database;
    Load(database);
    EXPECT_EQ(std::string(database.GetKeptAside().GetText()), SaveFolder() + "tavo-damaged-7.dat");
    EXPECT_EQ(ReadBytes(save / "tavo-damaged-7.dat"), Int32Bytes(-1));
    EXPECT_EQ(ReadBytes(file), Int32Bytes(1));
    EXPECT_FALSE(database.IsNamesTakenTold());
}

// A start killed at any step of putting a damaged progress file aside (a
// process of its own, killed at each write in turn, or after its last one
// before the player read the message): nothing is lost, no file is half
// written, and the next start finds the bytes under one kept name, tells
// that name, and the progress begun anew; once the player read it, the
// start after that has nothing to tell.
TEST_F(snoCampaignDataBaseTest, AStartKilledWhileKeepingADamagedFileAsideLosesNothingAndTheNextStartTellsWhere)
{
    WriteScenario("campaignlist.ini", "0\n");
    const std::filesystem::path save = Scratch() / "save";
    const std::string damaged("xy");
    bool finished = false;
    for (int kill = 0; !finished && kill < 40; ++kill) {
        std::filesystem::remove_all(save);
        WriteFile(save / "tavo.dat", damaged);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            static int s_Steps;
            s_Steps = kill;
            port::fs::SetWriteFaultHook(
                [](port::fs::WriteStep, void*) {
                    if (s_Steps-- == 0)
                        raise(SIGKILL);
                    return false;
                },
                nullptr);
            snoCampaignDataBase start;
            Load(start);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        finished = WIFEXITED(status);
        ASSERT_TRUE(finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << kill;

        // The next start: its stale temporaries go first, as the program's.
        port::fs::RemoveWriteTemporaries(save.string());
        snoCampaignDataBase next;
        Load(next);
        ASSERT_FALSE(next.GetKeptAside().IsEmpty()) << "killed at write step " << kill << ": nothing told";
        EXPECT_EQ(std::string(next.GetKeptAside().GetText()), SaveFolder() + "tavo-damaged.dat") << kill;
        EXPECT_EQ(ReadBytes(save / "tavo-damaged.dat"), damaged) << kill;
        EXPECT_EQ(ReadBytes(save / "tavo.dat"), Int32Bytes(1)) << kill;
        EXPECT_TRUE(next.NoteDamageTold(krString(SaveFolder().c_str()))) << kill;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(save))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"tavo-damaged.dat", "tavo.dat"})) << kill;
        snoCampaignDataBase after;
        Load(after);
        EXPECT_TRUE(after.GetKeptAside().IsEmpty()) << kill;
    }
    EXPECT_TRUE(finished) << "the start was killed at every step tried";
}

// The notice beside the kept files: one that names no kept file (the start
// ended before the move, or the player removed the file) tells nothing and
// goes once the progress file reads well; a file of its name that is no
// notice of ours (or a folder) tells nothing and is left alone. A notice written and the start ended before the
// move: the next start moves the file and tells it. A notice that cannot be
// written (a full disk) leaves the damaged file where it is, whole and never
// written over, with the cause for the player.
TEST_F(snoCampaignDataBaseTest, TheDamageNoticeTellsOnlyAFileKeptAsideAndComesBeforeTheMove)
{
    WriteScenario("campaignlist.ini", "0\n");
    const std::filesystem::path save = Scratch() / "save";
    const std::filesystem::path notice = save / snoCampaignDataBase::kDamageNoticeName;
    const struct {
        const char* m_Name;
        std::string m_Notice;
        bool m_Ours;
    } stale[] = {{"no such kept file", "kept tavo-damaged-3.dat\n", true},
                 {"told, and the file mended", "told: every name taken\r\n", true},
                 {"a name out of the folder", "kept ../tavo-damaged.dat\n", false},
                 {"a name of no kept file", "kept tavo.dat\n", false},
                 {"garbage", std::string("\0\xFFkept", 6), false},
                 {"too long", "kept tavo-damaged.dat" + std::string(300, ' '), false}};
    for (const auto& c : stale) {
        std::filesystem::remove_all(save);
        WriteFile(save / "tavo.dat", Int32Bytes(2));
        WriteFile(save / "tavo-damaged.dat", "old");
        WriteFile(notice, c.m_Notice);
        snoCampaignDataBase database;
        Load(database);
        EXPECT_TRUE(database.GetKeptAside().IsEmpty()) << c.m_Name;
        EXPECT_EQ(database.GetProgress(), 2) << c.m_Name;
        EXPECT_EQ(std::filesystem::exists(notice), !c.m_Ours) << c.m_Name;
        EXPECT_EQ(ReadBytes(save / "tavo-damaged.dat"), "old") << c.m_Name;
    }
    std::filesystem::remove_all(save);
    std::filesystem::create_directories(notice);
    WriteFile(save / "tavo.dat", Int32Bytes(2));
    {
        snoCampaignDataBase database;
        Load(database);
        EXPECT_TRUE(database.GetKeptAside().IsEmpty());
        EXPECT_TRUE(std::filesystem::is_directory(notice));
    }

    // Written, and the start ended before the move.
    std::filesystem::remove_all(save);
    WriteFile(save / "tavo.dat", "xy");
    WriteFile(notice, "kept tavo-damaged.dat\n");
    {
        snoCampaignDataBase database;
        Load(database);
        EXPECT_EQ(std::string(database.GetKeptAside().GetText()), SaveFolder() + "tavo-damaged.dat");
        EXPECT_EQ(ReadBytes(save / "tavo-damaged.dat"), "xy");
        EXPECT_EQ(ReadBytes(notice), "kept tavo-damaged.dat\n");
    }

    // A full disk: the notice cannot be written, so the file stays.
    std::filesystem::remove_all(save);
    WriteFile(save / "tavo.dat", "xy");
    port::fs::SetWriteFaultHook(
        [](port::fs::WriteStep step, void*) {
            errno = ENOSPC;
            return step == port::fs::WriteStep::Flush;
        },
        nullptr);
    snoCampaignDataBase database;
    Load(database);
    port::fs::SetWriteFaultHook(nullptr, nullptr);
    EXPECT_TRUE(database.GetKeptAside().IsEmpty());
    EXPECT_TRUE(database.IsProgressDamaged());
    EXPECT_EQ(database.GetKeepAsideError(), ENOSPC);
    EXPECT_EQ(ReadBytes(save / "tavo.dat"), "xy");
    EXPECT_FALSE(std::filesystem::exists(save / "tavo-damaged.dat"));
    EXPECT_FALSE(std::filesystem::exists(notice));
    database.SetProgress(2);
    EXPECT_FALSE(database.SaveProgress(SaveFolder().c_str()));
    EXPECT_EQ(ReadBytes(save / "tavo.dat"), "xy");
}

// A first start whose progress file cannot be made (a read-only save folder,
// a full disk) keeps the cause for the menu's message; the game goes on with
// the first campaign open.
TEST_F(snoCampaignDataBaseTest, AFirstStartThatCannotMakeTheProgressFileKeepsTheCause)
{
    WriteScenario("campaignlist.ini", "0\n");
    for (int cause : {EROFS, EACCES, ENOSPC}) {
        static int s_Cause;
        s_Cause = cause;
        port::fs::SetWriteFaultHook(
            [](port::fs::WriteStep step, void*) {
                errno = s_Cause;
                return step == port::fs::WriteStep::CreateTemporary;
            },
            nullptr);
        snoCampaignDataBase database;
        Load(database);
        port::fs::SetWriteFaultHook(nullptr, nullptr);
        EXPECT_EQ(database.GetFirstWriteError(), cause);
        EXPECT_EQ(database.GetProgress(), 1);
        EXPECT_FALSE(std::filesystem::exists(Scratch() / "save" / "tavo.dat"));
    }
    snoCampaignDataBase database;
    Load(database);
    EXPECT_EQ(database.GetFirstWriteError(), 0);
    EXPECT_EQ(ReadBytes(Scratch() / "save" / "tavo.dat"), Int32Bytes(1));
}

// Campaign lists that are missing, empty, malformed, overlong or hostile:
// a message and the campaigns that can be trusted.
TEST_F(snoCampaignDataBaseTest, BadCampaignListsGiveWhatCanBeTrusted)
{
    const struct {
        const char* m_Name;
        const char* m_List; // null: no file
        int m_Count;
        const char* m_Warning; // null: no warning expected about the list
    } cases[] = {
        {"missing", nullptr, 0, "could not be read"},
        {"empty", "// only a comment\n\n", 0, "is empty"},
        {"zero", "0\nok\n", 0, nullptr},
        {"no count", "ok\nok\n", 0, "does not start with"},
        {"negative", "-3\nok\n", 0, "announces -3"},
        {"more than named", "5\nok\nok\n", 2, "announces 5 campaigns but names 2"},
        {"absurd", "2147483647\nok\n", 1, "names 1"},
        {"comments and CR", "2 // two\r\nok // the first\r\n\r\nok\r\n", 2, nullptr},
        {"way out", "2\n../ok\nok\n", 2, "no campaign folder name"},
    };
    WriteScenario("ok/ok.ini", "[BRIEFING]\nTitle = &T\n[CONTEXT]\nBudget = 7\n");
    for (const auto& c : cases) {
        std::filesystem::remove(Scratch() / "scenario" / "campaignlist.ini");
        if (c.m_List)
            WriteScenario("campaignlist.ini", c.m_List);
        s_Warnings.clear();
        snoCampaignDataBase database;
        Load(database);
        EXPECT_EQ(database.GetCampaignCount(), c.m_Count) << c.m_Name;
        if (c.m_Warning) {
            EXPECT_TRUE(Warned(c.m_Warning)) << c.m_Name;
        } else {
            EXPECT_TRUE(s_Warnings.empty()) << c.m_Name << ": " << s_Warnings.front();
        }
        // The trusted names were read.
        if (const snoCampaign* last = database.GetCampaign(database.GetCampaignCount() - 1)) {
            EXPECT_EQ(last->GetBudget(), 7) << c.m_Name;
        }
    }

    // More names than a list may hold: cut to the limit.
    std::string list = "100\n";
    for (int i = 0; i < 100; ++i)
        list += "ok\n";
    WriteScenario("campaignlist.ini", list);
    s_Warnings.clear();
    snoCampaignDataBase database;
    Load(database);
    EXPECT_EQ(database.GetCampaignCount(), snoCampaignDataBase::kMaxCampaigns);
    EXPECT_TRUE(Warned("only the first"));
}

// A missing campaign file gives the defaults, a missing mission list no
// mission; over-long mission lists and non-finite factors are cut back.
TEST_F(snoCampaignDataBaseTest, BadCampaignFilesGiveDefaults)
{
    WriteScenario("campaignlist.ini", "4\nnone\nnolist\nmany\nnan\n");
    WriteScenario("nolist/nolist.ini", "[MISSION]\nMissionList = gone.txt\n[LANDSCAPE]\nIsland = Isl01\n");
    std::string missions;
    for (int i = 0; i < snoCampaign::kMaxMissions + 10; ++i)
        missions += "m" + std::to_string(i) + "\n";
    WriteScenario("many/many.ini", "[MISSION]\nMissionList = list.txt\n");
    WriteScenario("many/list.txt", missions);
    WriteScenario("nan/nan.ini", "[CONTEXT]\nSellBackFactor = nan\nBudget = 12\n");
    TextCtrlScope texts;
    snoCampaignDataBase database;
    Load(database);
    ASSERT_EQ(database.GetCampaignCount(), 4);

    const snoCampaign* none = database.GetCampaign(0);
    EXPECT_EQ(none->GetBudget(), 5000);
    EXPECT_FLOAT_EQ(none->GetSellBackFactor(), 1.0f);
    EXPECT_TRUE(none->GetTitle().IsEmpty());
    EXPECT_TRUE(none->GetEndingVideo().IsEmpty());
    EXPECT_EQ(none->GetMissionCount(), 0);
    EXPECT_TRUE(Warned("none.ini could not be read"));

    EXPECT_EQ(database.GetCampaign(1)->GetMissionCount(), 0);
    EXPECT_STREQ(database.GetCampaign(1)->GetIsland().GetText(), "Isl01");
    EXPECT_TRUE(Warned("gone.txt could not be read"));

    EXPECT_EQ(database.GetCampaign(2)->GetMissionCount(), snoCampaign::kMaxMissions);
    EXPECT_TRUE(Warned("more than"));

    EXPECT_FLOAT_EQ(database.GetCampaign(3)->GetSellBackFactor(), 1.0f);
    EXPECT_EQ(database.GetCampaign(3)->GetBudget(), 12);
}

// Texts read before the localised file was loaded can be looked up again;
// a key without text gives the empty text.
TEST_F(snoCampaignDataBaseTest, TextsAreLookedUpAgainOnRequest)
{
    WriteScenario("campaignlist.ini", "1\nc\n");
    WriteScenario("c/c.ini", "[BRIEFING]\nTitle = &C_T\nDescriptionText = &C_D\n");
    snoCampaignDataBase database;
    Load(database);
    ASSERT_EQ(database.GetCampaignCount(), 1);
    EXPECT_TRUE(database.GetCampaign(0)->GetTitle().IsEmpty());
    TextCtrlScope texts;
    texts.Add("&c_t", u"Title");
    database.LookUpTexts();
    EXPECT_EQ(Narrow(database.GetCampaign(0)->GetTitle()), "Title");
    EXPECT_TRUE(database.GetCampaign(0)->GetDescription().IsEmpty());
}

// The campaigns' world files: worldgen makes them again byte for byte (the
// free game's entrance and road on the campaigns' island, stored before the
// park has run).
TEST(worldgen, RegeneratesTheCampaignWorldFilesByteForByte)
{
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("tavo_worldgen_out_" + std::to_string(::getpid()));
    std::filesystem::remove_all(out);
    EXPECT_EQ(CompareRegenerated("worldgen", "", out, "data/design/scenario"), 3);
    std::filesystem::remove_all(out);
}
