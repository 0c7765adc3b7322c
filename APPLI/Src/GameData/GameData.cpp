/*
 * Keeps the game's data outside a running park: the player's settings, the list of islands and the
 * progress stored in a save. Settings are read from tavo.ini with defaults for missing keys and
 * written back as one complete text. The island list is rebuilt from IslandList.ini at each load,
 * and an island's shown name can be looked up through the key in its own file. Progress goes
 * through a stream as three integers whose last one depends on the first. File paths are made by
 * plain joining, so the folders passed in must end with a separator.
 */
#include "APPLI/Src/GameData/GameData.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Port/fs/PortPath.h"
#include "core/krErrorRegistry.h"
#include "core/krFile.h"
#include "core/krFileFunc.h"
#include "core/krINI.h"
#include "core/krNumber.h"
#include "core/krStream.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koTextCtrl.h"

namespace {

std::int32_t ToInt(const krString& text) { return krTextToInt(text.GetText(), text.GetText() + text.GetLength()); }

std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

} // namespace

// Adds no separator: "data/" and "tavo.ini" give "data/tavo.ini", while "data" would give
// "datatavo.ini".
krString gdtConcat(const krString& a, const char* b)
{
    krString result(a);
    result.AppendText(b);
    return result;
}

// ---------------------------------------------------------------------------
// gdtGameSettings

gdtGameSettings::gdtGameSettings() = default;

// The counterpart of ParseQuality. A number outside the known levels is written as AUTO, so the
// file gets a word that can be read back.
const char* gdtGameSettings::QualityName(std::int32_t quality)
{
    switch (quality) {
    case gdtQUALITY_HIGH: return "HIGH";
    case gdtQUALITY_MEDIUM: return "MEDIUM";
    case gdtQUALITY_LOW: return "LOW";
    default: return "AUTO";
    }
}

// Any unknown word, an empty one included, means AUTO; a misspelled setting is not reported.
std::int32_t gdtGameSettings::ParseQuality(const krString& word)
{
    krString upper(word);
    upper.MakeUpper();
    const char* text = upper.GetText();
    if (krString::StrCmpI(text, "LOW") == 0)
        return gdtQUALITY_LOW;
    if (krString::StrCmpI(text, "MEDIUM") == 0)
        return gdtQUALITY_MEDIUM;
    if (krString::StrCmpI(text, "HIGH") == 0)
        return gdtQUALITY_HIGH;
    return gdtQUALITY_AUTO;
}

// Splits the text at its first two 'x'. In "1024x768x32" they stand at 4 and 8, which gives 1024,
// 768 and 32. The outputs are written only after all checks have passed, so on false the caller's
// values are unchanged and it must set its own.
bool gdtGameSettings::ParseResolution(const krString& text, std::int32_t& width, std::int32_t& height,
                                      std::int32_t& bitsPerPixel)
{
    krString lower(text);
    lower.MakeLower();
    const int length = lower.GetLength();
    const int first = lower.Find('x', 0);
    // Refuses a text without an 'x' as well as one that starts with it and so has no width.
    if (first <= 0)
        return false;
    const int second = lower.Find('x', first + 1);
    if (second < 0 || second == first + 1)
        return false;
    // The depth starts after the second 'x' and before the last character.
    if (second + 1 >= length - 1)
        return false;
    const char* p = lower.GetText();
    const std::int32_t w = krTextToInt(p, p + first);
    const std::int32_t h = krTextToInt(p + first + 1, p + second);
    const std::int32_t d = krTextToInt(p + second + 1, p + length);
    // Width and height may be 1 to 9999, and only the depths 16 and 32 are accepted: "800x600x24"
    // fails as a whole.
    if (w < 1 || w > 9999 || h < 1 || h > 9999 || (d != 16 && d != 32))
        return false;
    width = w;
    height = h;
    bitsPerPixel = d;
    return true;
}

void gdtGameSettings::Read(const krString& folder)
{
    krINI ini;
    // A missing file leaves the document empty: every key takes its default.
    ini.Load(gdtConcat(folder, "tavo.ini"));

    // Records whether the key is present at all, which the value on the next line can't tell: a
    // missing key and one set to false both give false there.
    m_bDebugInfoInFile = ini.FindValue("TAVO", "DebugInfo");
    m_bDebugInfo = ini.GetBool("TAVO", "DebugInfo", false);
    m_bUseIntroVideo = ini.GetBool("TAVO", "UseIntroVideo", true);
    // Get leaves the text it found in the document and GetValue fetches it, so the two calls
    // belong together with no other look-up between them.
    ini.Get("TAVO", "Language", "Fra");
    m_Language.AssignString(ini.GetValue());
    // The game always starts at the normal speed, whatever the file holds.
    ini.GetInt("TAVO", "GameSpeed", 10);
    m_GameSpeed = 50;

    ini.Get("GRAPHIC", "Resolution", "800x600x16");
    const krString resolution(ini.GetValue());
    // The three numbers fall back together. A bad depth in "1024x768x24" gives 800x600x16 and not
    // 1024x768x16, and values from an earlier Read do not survive.
    if (!ParseResolution(resolution, m_Width, m_Height, m_BitsPerPixel)) {
        m_Width = 800;
        m_Height = 600;
        m_BitsPerPixel = 16;
    }
    m_TextureDepth = ini.GetInt("GRAPHIC", "TextureDepth", 16);
    // Other depths are replaced, not rounded: 24 and 8 both become 16.
    if (m_TextureDepth != 16 && m_TextureDepth != 32)
        m_TextureDepth = 16;
    ini.Get("GRAPHIC", "TextureQuality", "AUTO");
    m_TextureQuality = ParseQuality(ini.GetValue());
    ini.Get("GRAPHIC", "LODQuality", "AUTO");
    m_LODQuality = ParseQuality(ini.GetValue());
    m_bHardwareTnL = ini.GetBool("GRAPHIC", "HardwareTNL", false);

    m_bUseSound = ini.GetBool("SOUND", "UseSound", true);
    m_bHardwareSound = ini.GetBool("SOUND", "HardwareSound", false);
    // Volumes outside the range go to the nearer end, so 150 becomes 100 and -5 becomes 0.
    m_FXVolume = Clamp(ini.GetInt("SOUND", "FXVolume", 50), 0, 100);
    m_MusicVolume = Clamp(ini.GetInt("SOUND", "MusicVolume", 50), 0, 100);
}

// Replaces the text's former content. Section and key names must stay spelled as Read looks them
// up, or a saved setting would come back as its default.
void gdtGameSettings::BuildText(krString& text) const
{
    text.Assign("");
    text.AppendText("\n[TAVO]\n");
    text.AppendValue(m_bUseIntroVideo ? 1 : 0, "UseIntroVideo=%d\n");
    text.AppendText("Language=");
    text.Append(m_Language);
    text.AppendText("\n");
    text.AppendValue(m_GameSpeed, "GameSpeed=%d\n");

    text.AppendText("\n[GRAPHIC]\n");
    // The three calls build one line, such as "Resolution=800x600x16", in the form ParseResolution
    // takes apart.
    text.AppendValue(m_Width, "Resolution=%d");
    text.AppendValue(m_Height, "x%d");
    text.AppendValue(m_BitsPerPixel, "x%d\n");
    text.AppendValue(m_TextureDepth, "TextureDepth=%d\n");
    text.AppendText("TextureQuality=");
    text.AppendText(QualityName(m_TextureQuality));
    text.AppendText("\nLODQuality=");
    text.AppendText(QualityName(m_LODQuality));
    text.AppendText("\n");
    text.AppendValue(m_bHardwareTnL ? 1 : 0, "HardwareTNL=%d\n");

    text.AppendText("\n[SOUND]\n");
    text.AppendValue(m_bUseSound ? 1 : 0, "UseSound=%d\n");
    text.AppendValue(m_bHardwareSound ? 1 : 0, "HardwareSound=%d\n");
    text.AppendValue(m_FXVolume, "FXVolume=%d\n");
    text.AppendValue(m_MusicVolume, "MusicVolume=%d\n");
}

bool gdtGameSettings::Write(const krString& folder) const
{
    krString text;
    BuildText(text);
    const krString target = gdtConcat(folder, "tavo.ini");
    // Written whole through a temporary file: a failure leaves the previous
    // settings as they were.
    if (!SaveTxtFile(text, target)) {
        // The report may itself change errno. The code is saved before it and put back afterwards,
        // so the caller can still see why writing failed.
        const int error = errno;
        krREPORT(krERR_WARNING, "could not write the settings file %s: %s", target.GetText(), std::strerror(error));
        errno = error;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// gdtIslandDataBase

gdtIslandDataBase::~gdtIslandDataBase() { Clear(); }

// The list owns its islands, so they are deleted before the pointers are dropped. Pointers
// obtained from GetIsland are invalid afterwards.
void gdtIslandDataBase::Clear()
{
    for (gdtIsland* island : m_Islands)
        krDELETE(island);
    m_Islands.clear();
}

// Null for an index outside the list. The island stays owned by the list, and the pointer holds
// only until the next Load or Clear.
const gdtIsland* gdtIslandDataBase::GetIsland(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_Islands[static_cast<std::size_t>(index)];
}

void gdtIslandDataBase::Load(const krString& folder, bool lookNamesUp)
{
    // Emptied before the file is opened: if the list can't be read, no islands remain from an
    // earlier load.
    Clear();
    const krString listName = gdtConcat(folder, "IslandList.ini");
    krString text;
    if (!LoadTxtFile(text, listName))
        return;
    // Comments go first, because a line holding nothing else becomes blank only then. The other
    // way round it would remain and be taken for the count or a name.
    text.StripComments("//");
    text.RemoveBlankLines();
    krStringList lines;
    lines.SplitLines(text);
    if (lines.empty())
        return;

    // The first remaining line is the count and the names follow, one per line. A smaller count
    // than names is obeyed without a report: 2 before four names loads the first two.
    std::int32_t count = ToInt(lines[0]);
    const int names = lines.size() - 1;
    if (count < 0)
        count = 0;
    // Limits the loop to the lines that exist; 5 announced with three names loads three.
    if (count > names) {
        krREPORT(krERR_WARNING, "%s announces %d islands but names %d", listName.GetText(), count, names);
        count = names;
    }
    m_Islands.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        gdtIsland* island = krNEW(krMEM_SLOT_DEFAULT, gdtIsland);
        // Out of memory ends the load early, and the islands already listed are kept.
        if (!island)
            return;
        // A comment after a name leaves blanks before it; they are no part of
        // the island's folder name.
        island->m_Name.AssignString(lines[i + 1]);
        island->m_Name.TrimRightSpace();
        // The folder name serves as the shown name from the start, so ReadDisplayName can give up
        // at any point and still leave something to show.
        island->m_DisplayName = NarrowToWide(island->m_Name);
        if (lookNamesUp) {
            krString islandFolder(folder);
            islandFolder.Append(island->m_Name);
            islandFolder.AppendText("/");
            ReadDisplayName(*island, islandFolder);
        }
        m_Islands.push_back(island);
    }
}

// The island's file bears the name of its folder: for an island "Abc" it is "Abc/Abc.lnd" below
// the landscape folder. A file that can't be opened is passed over without a report.
void gdtIslandDataBase::ReadDisplayName(gdtIsland& island, const krString& islandFolder)
{
    krString path(islandFolder);
    path.Append(island.m_Name);
    path.AppendText(".lnd");
    krFile file;
    if (!file.Open(path.GetText(), "rb"))
        return;
    // The first field of an island file is its name key: a stored string.
    // One that cannot be read whole leaves the key empty.
    krString key;
    if (!key.Read(file))
        key.Assign("");
    file.Close();
    // A key the menu's texts lack leaves the folder name: the island's line
    // is never blank.
    const koTextCtrl* texts = koOverlayWidgetInternalCtrl::GetTextCtrl();
    // Without a text control there is nothing to look the key up in, so names are translated only
    // if the texts exist before the islands are loaded.
    if (!texts)
        return;
    const krStringW& text = texts->Find(NarrowToWide(key));
    // Find returns a reference to the default text for an unknown key, so the addresses are
    // compared. Comparing the words would also refuse a real entry that happens to read the same.
    if (&text == &texts->GetDefaultText() || text.IsEmpty()) {
        krREPORT(krERR_WARNING, "%s: no text for the island name %s", path.GetText(), key.GetText());
        return;
    }
    island.m_DisplayName.AssignString(text);
}

// ---------------------------------------------------------------------------
// gdtPlayerProgress

bool gdtPlayerProgress::Save(krStream& stream) const
{
    // The third integer is the campaign index in campaign mode and the island index otherwise. The
    // mode comes first because Load needs it to tell which one it has read.
    const std::int32_t values[3] = {m_Mode, m_Difficulty, m_Mode == gdtMODE_CAMPAIGN ? m_CampaignIndex : m_IslandIndex};
    return stream.Write(values, sizeof values[0], 3) == 3;
}

bool gdtPlayerProgress::Load(krStream& stream, std::int32_t version)
{
    // Read into a local array first, so a stream that ends early leaves the present progress
    // untouched.
    std::int32_t values[3];
    if (stream.Read(values, sizeof values[0], 3) != 3) {
        krREPORT(krERR_WARNING, "player progress cut short (version %d)", version);
        return false;
    }
    m_Mode = values[0];
    m_Difficulty = values[1];
    if (m_Mode == gdtMODE_CAMPAIGN) {
        m_CampaignIndex = values[2];
        // The index that does not belong to the mode is reset, or a value from the progress held
        // before would remain beside the loaded one.
        m_IslandIndex = gdtNO_INDEX;
    } else {
        m_IslandIndex = values[2];
        m_CampaignIndex = gdtNO_INDEX;
    }
    return true;
}

// ---------------------------------------------------------------------------
// gdtGameData

gdtGameData::gdtGameData(const krString& dataFolder) : m_DataFolder(dataFolder) {}

gdtGameData::~gdtGameData() = default;

// Construction only stores the folder, so the island list is empty until this is called. Calling
// it again replaces the list and invalidates island pointers taken from it.
void gdtGameData::LoadIslands(bool lookNamesUp)
{
    m_Islands.Load(gdtConcat(m_DataFolder, "design/landscape/"), lookNamesUp);
}
