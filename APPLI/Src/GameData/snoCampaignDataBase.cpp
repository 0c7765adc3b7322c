#include "APPLI/Src/GameData/snoCampaignDataBase.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "APPLI/Src/GameData/GameData.h"
#include "Port/fs/PortPath.h"
#include "core/krErrorRegistry.h"
#include "core/krFile.h"
#include "core/krFileFunc.h"
#include "core/krMem.h"

namespace {

// The leading decimal integer of a line (blanks and a sign before it
// allowed), false when the line does not start with one. Values beyond the
// int32 range saturate.
bool ParseCount(const krString& line, std::int32_t& value)
{
    const char* p = line.GetText();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return false;
    std::int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > INT32_MAX)
            v = INT32_MAX;
    }
    value = static_cast<std::int32_t>(negative ? -v : v);
    return true;
}

// A campaign name names a folder inside the scenario folder: one plain
// component, no way out of it.
bool IsPlainName(const krString& name)
{
    if (name.IsEmpty() || name[0] == '.')
        return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char c = name[i];
        if (c == '/' || c == '\\' || c == ':')
            return false;
    }
    return true;
}

// Makes the progress folder when it is missing (a fresh installation has
// none).
void MakeFolder(const krString& folder)
{
    if (!folder.IsEmpty() && !port::fs::IsDirectory(folder.GetText()))
        port::fs::MakeDirectory(folder.GetText());
}

void StoreInt32(std::uint8_t (&bytes)[4], std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The damage notice's text: empty when there is none or it is no notice of
// ours (not a regular file, too long, unreadable: reported, and a file that
// is no regular file is left alone).
std::string ReadDamageNotice(const krString& path)
{
    port::fs::FileInfo info;
    if (!port::fs::Stat(path.GetText(), &info))
        return {};
    if (!port::fs::IsRegularFile(path.GetText()) || info.size > snoCampaignDataBase::kMaxNoticeSize) {
        krREPORT(krERR_WARNING, "%s is no notice of a damaged progress file: it is not read", path.GetText());
        return {};
    }
    krFile file;
    if (!file.Open(path.GetText(), "rb")) {
        krREPORT(krERR_WARNING, "%s cannot be read: it is not read", path.GetText());
        return {};
    }
    char bytes[snoCampaignDataBase::kMaxNoticeSize] = {};
    const std::size_t read = file.Read(bytes, 1, sizeof bytes);
    file.Close();
    std::string text(bytes, read);
    // Its first line only, as an editor may end it with "\r\n".
    text = text.substr(0, text.find_first_of("\r\n"));
    return text;
}

// The kept-aside name an untold notice gives ("kept <name>"); empty when it
// gives none of the names a damaged file is kept under.
std::string NoticeKeptName(const std::string& notice)
{
    const std::string prefix(snoCampaignDataBase::kNoticeKept);
    if (notice.compare(0, prefix.size(), prefix) != 0)
        return {};
    const std::string name = notice.substr(prefix.size());
    for (int n = 1; n <= snoCampaignDataBase::kMaxKeptAside; ++n)
        if (name == snoCampaignDataBase::KeptAsideName(n))
            return name;
    return {};
}

// Writes the notice's text, or removes the notice for an empty one; false
// (errno set) when that failed.
bool WriteDamageNotice(const krString& path, const std::string& text)
{
    if (text.empty())
        return port::fs::Delete(path.GetText()) || errno == ENOENT;
    const std::string line = text + "\n";
    return port::fs::WriteWhole(path.GetText(), line.data(), line.size());
}

} // namespace

snoCampaignDataBase::snoCampaignDataBase() = default;

std::string snoCampaignDataBase::KeptAsideName(int n)
{
    // Appended piece by piece: g++ 12 at -O2 takes `"-" + std::to_string(n)` for an
    // overlapping copy and warns (-Wrestrict), though nothing overlaps.
    std::string name(kKeptAsideStem);
    if (n > 1) {
        name += '-';
        name += std::to_string(n);
    }
    name += kKeptAsideExtension;
    return name;
}

snoCampaignDataBase::~snoCampaignDataBase() { Clear(); }

void snoCampaignDataBase::Clear()
{
    for (snoCampaign* campaign : m_Campaigns)
        krDELETE(campaign);
    m_Campaigns.clear();
    m_CampaignListLines.clear();
    m_ScenarioFolder.Clear();
}

snoCampaign* snoCampaignDataBase::GetCampaign(int index)
{
    if (index < 0 || index >= GetCampaignCount())
        return nullptr;
    return m_Campaigns[static_cast<std::size_t>(index)];
}

const snoCampaign* snoCampaignDataBase::GetCampaign(int index) const
{
    if (index < 0 || index >= GetCampaignCount())
        return nullptr;
    return m_Campaigns[static_cast<std::size_t>(index)];
}

void snoCampaignDataBase::Load(const char* scenarioFolder, const char* progressFolder)
{
    Load(krString(scenarioFolder ? scenarioFolder : ""), krString(progressFolder ? progressFolder : ""));
}

void snoCampaignDataBase::LoadProgress(const krString& progressFolder)
{
    m_Progress = 1;
    m_bProgressUnreadable = false;
    m_FirstWriteError = 0;
    m_KeepAsideError = 0;
    m_bProgressDamaged = false;
    m_bNamesTakenTold = false;
    m_KeptAside.Clear();
    const krString path = gdtConcat(progressFolder, kProgressFileName);
    MakeFolder(progressFolder);
    // A damaged file moved aside at an earlier start whose message was never
    // read (the program ended first) is told now. A notice that names no
    // file kept aside any longer (the start ended before the move, or the
    // player removed it) tells nothing and goes once the progress file
    // reads well; a file of that name that is no notice of ours is left
    // alone.
    const krString noticePath = gdtConcat(progressFolder, kDamageNoticeName);
    const std::string notice = ReadDamageNotice(noticePath);
    const std::string untold = NoticeKeptName(notice);
    auto settleNotice = [&] {
        const krString kept = gdtConcat(progressFolder, untold.c_str());
        if (!untold.empty() && port::fs::IsRegularFile(kept.GetText())) {
            m_KeptAside.AssignString(kept);
            return;
        }
        if ((!untold.empty() || notice == kNoticeNamesTaken) && !WriteDamageNotice(noticePath, {}))
            krREPORT(krERR_WARNING, "the old notice %s could not be removed: %s", noticePath.GetText(),
                     std::strerror(errno));
    };
    // A first start makes the file with the first campaign open (a failure
    // is reported by the save; the run goes on with that campaign).
    auto makeFirst = [&] {
        if (!SaveProgress(progressFolder))
            m_FirstWriteError = errno ? errno : EIO;
    };
    // A file that is there but cannot be read holds the player's progress
    // all the same: it is opened for reading only, and never written over
    // (SaveProgress refuses) while this run could not read it.
    auto unreadable = [&](int error) {
        m_bProgressUnreadable = true;
        krREPORT(krERR_WARNING, "campaign progress file %s cannot be read (%s): it is kept as it is", path.GetText(),
                 std::strerror(error));
    };
    port::fs::FileInfo info;
    if (!port::fs::Stat(path.GetText(), &info)) {
        // Not there (or no folder to hold it): a first start.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            makeFirst();
            settleNotice();
        } else {
            unreadable(error);
        }
        return;
    }
    // A FIFO would hold the start until something wrote into it; a folder
    // or a device is no progress file.
    if (!port::fs::IsRegularFile(path.GetText())) {
        unreadable(info.isDirectory ? EISDIR : EINVAL);
        return;
    }
    krFile file;
    errno = 0;
    if (!file.Open(path.GetText(), "rb")) {
        unreadable(errno ? errno : EACCES);
        return;
    }
    const long size = file.GetSize();
    if (size == 0) {
        file.Close();
        makeFirst();
        settleNotice();
        return;
    }
    // The progress is the file's first 32-bit value: whatever follows it
    // (a file written by another tool, padded) is not read.
    std::uint8_t bytes[4] = {};
    const bool whole = size >= static_cast<long>(sizeof bytes);
    const bool read = whole && file.Seek(0, SEEK_SET) == 0 && file.Read(bytes, 1, sizeof bytes) == sizeof bytes;
    file.Close();
    // A file long enough whose bytes do not come is a read error, not damage.
    if (!read && (size < 0 || whole)) {
        unreadable(EIO);
        return;
    }
    // Too short to hold a value, or a value no progress has: damaged. Its
    // bytes are moved aside under a name of their own (never destroyed: the
    // player may mend them), and the progress starts anew in "tavo.dat", so
    // that what the player wins from now on is kept. When it cannot be moved
    // aside it is kept where it is, never written over.
    auto damaged = [&](const char* what) {
        if (KeepAside(progressFolder, notice)) {
            krREPORT(krERR_WARNING, "campaign progress file %s is damaged (%s): kept as %s, progress 1 taken",
                     path.GetText(), what, m_KeptAside.GetText());
            makeFirst();
            return;
        }
        m_bProgressDamaged = true;
        m_bNamesTakenTold = m_KeepAsideError == EEXIST && notice == kNoticeNamesTaken;
        krREPORT(krERR_WARNING,
                 "campaign progress file %s is damaged (%s) and could not be moved aside (%s): progress 1 "
                 "taken, the file is kept as it is",
                 path.GetText(), what, std::strerror(m_KeepAsideError));
    };
    if (!read) {
        damaged("shorter than 4 bytes");
        return;
    }
    const std::int32_t value = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    // Progress counts open campaigns: at least the first, at most every
    // campaign a list may hold and one more (the unlock-everything value).
    if (value < 1 || value > kMaxCampaigns + 1) {
        damaged("a value out of range");
        return;
    }
    m_Progress = value;
    settleNotice();
}

bool snoCampaignDataBase::KeepAside(const krString& progressFolder, const std::string& notice)
{
    const krString path = gdtConcat(progressFolder, kProgressFileName);
    const krString noticePath = gdtConcat(progressFolder, kDamageNoticeName);
    // Puts the notice back as it was when the file stays where it is.
    auto fail = [&](int error, bool noticeWritten) {
        if (noticeWritten && !WriteDamageNotice(noticePath, notice))
            krREPORT(krERR_WARNING, "the notice %s could not be put back: %s", noticePath.GetText(),
                     std::strerror(errno));
        m_KeepAsideError = error ? error : EIO;
        return false;
    };
    // The first free name of "tavo-damaged.dat", "tavo-damaged-2.dat" and
    // on: a file kept aside at an earlier start is never replaced.
    bool noticeWritten = false;
    for (int n = 1; n <= kMaxKeptAside; ++n) {
        const std::string name = KeptAsideName(n);
        const krString aside = gdtConcat(progressFolder, name.c_str());
        if (port::fs::Exists(aside.GetText()))
            continue;
        // The notice first: a start that ends after the move and before the
        // player read its message tells it at the next start. Where no
        // notice can be written (a full disk), the file stays.
        if (!WriteDamageNotice(noticePath, kNoticeKept + name))
            return fail(errno, noticeWritten);
        noticeWritten = true;
        if (port::fs::Rename(path.GetText(), aside.GetText(), false)) {
            m_KeptAside.AssignString(aside);
            return true;
        }
        if (errno != EEXIST)
            return fail(errno, noticeWritten);
    }
    return fail(EEXIST, noticeWritten);
}

bool snoCampaignDataBase::NoteDamageTold(const krString& progressFolder) const
{
    const krString noticePath = gdtConcat(progressFolder, kDamageNoticeName);
    if (!m_KeptAside.IsEmpty())
        return WriteDamageNotice(noticePath, {});
    if (m_bProgressDamaged && m_KeepAsideError == EEXIST && !m_bNamesTakenTold)
        return WriteDamageNotice(noticePath, kNoticeNamesTaken);
    return true;
}

void snoCampaignDataBase::Load(const krString& scenarioFolder, const krString& progressFolder)
{
    Clear();
    LoadProgress(progressFolder);
    m_ScenarioFolder.AssignString(scenarioFolder);
    if (!m_ScenarioFolder.IsAllocated())
        m_ScenarioFolder.Assign("");

    const krString listName = gdtConcat(scenarioFolder, kCampaignListName);
    krString text;
    if (!LoadTxtFile(text, listName)) {
        krREPORT(krERR_WARNING, "campaign list %s could not be read: no campaign", listName.GetText());
        return;
    }
    text.StripComments("//");
    text.RemoveBlankLines();
    m_CampaignListLines.SplitLines(text);
    for (krString& line : m_CampaignListLines)
        line.TrimRightSpace();
    if (m_CampaignListLines.empty()) {
        krREPORT(krERR_WARNING, "campaign list %s is empty: no campaign", listName.GetText());
        return;
    }

    std::int32_t count = 0;
    if (!ParseCount(m_CampaignListLines[0], count)) {
        krREPORT(krERR_WARNING, "campaign list %s does not start with the campaign count: no campaign",
                 listName.GetText());
        return;
    }
    const int names = m_CampaignListLines.size() - 1;
    if (count < 0) {
        krREPORT(krERR_WARNING, "campaign list %s announces %d campaigns: no campaign", listName.GetText(), count);
        count = 0;
    }
    if (count > names) {
        krREPORT(krERR_WARNING, "campaign list %s announces %d campaigns but names %d", listName.GetText(), count,
                 names);
        count = names;
    }
    if (count > kMaxCampaigns) {
        krREPORT(krERR_WARNING, "campaign list %s names %d campaigns: only the first %d are kept", listName.GetText(),
                 count, kMaxCampaigns);
        count = kMaxCampaigns;
    }

    m_Campaigns.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        snoCampaign* campaign = krNEW(krMEM_SLOT_DEFAULT, snoCampaign);
        if (!campaign)
            return;
        m_Campaigns.push_back(campaign);
        const krString& name = m_CampaignListLines[i + 1];
        // A name that would lead out of the scenario folder keeps its place
        // in the list (campaign indices are saved) but reads nothing.
        if (!IsPlainName(name)) {
            krREPORT(krERR_WARNING, "campaign list %s: \"%s\" is no campaign folder name", listName.GetText(),
                     name.GetText());
            continue;
        }
        krString folder(scenarioFolder);
        folder.Append(name);
        folder.AppendText("/");
        campaign->Load(folder, name);
    }
}

void snoCampaignDataBase::LookUpTexts()
{
    for (snoCampaign* campaign : m_Campaigns)
        campaign->LookUpTexts();
}

bool snoCampaignDataBase::SaveProgress(const char* progressFolder) const
{
    return SaveProgress(krString(progressFolder ? progressFolder : ""));
}

bool snoCampaignDataBase::SaveProgress(const krString& progressFolder) const
{
    const krString target = gdtConcat(progressFolder, kProgressFileName);
    if (m_bProgressUnreadable || m_bProgressDamaged) {
        krREPORT(krERR_WARNING, "the campaign progress file %s %s at start: it is not written over", target.GetText(),
                 m_bProgressDamaged ? "was damaged and could not be moved aside" : "could not be read");
        errno = EACCES;
        return false;
    }
    MakeFolder(progressFolder);
    std::uint8_t bytes[4];
    StoreInt32(bytes, m_Progress);
    // Written whole through a temporary file flushed before it is renamed
    // over the old one: a full disk leaves the player's progress as it was.
    if (!port::fs::WriteWhole(target.GetText(), bytes, sizeof bytes)) {
        const int error = errno;
        krREPORT(krERR_WARNING, "could not write the campaign progress file %s: %s", target.GetText(),
                 std::strerror(error));
        errno = error;
        return false;
    }
    return true;
}
