// The records the application keeps for the whole run: the user settings
// (read from "tavo.ini" at start-up, written back at exit), the game data
// root with the list of islands a free game can be played on, and the
// player progress record whose three numbers head every save game.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMem.h"
#include "core/krMemSTL.h"
#include "core/krString.h"

class krStream;

// A new text: a followed by b (a folder and a file name in it).
krString gdtConcat(const krString& a, const char* b);

// Texture and LOD quality settings.
enum gdtQuality : std::int32_t {
    gdtQUALITY_HIGH = 0,
    gdtQUALITY_MEDIUM = 1,
    gdtQUALITY_LOW = 2,
    gdtQUALITY_AUTO = 3,
};

class gdtGameSettings {
public:
    // Empty language text; the other fields hold the defaults Read gives.
    gdtGameSettings();

    // Reads folder + "tavo.ini". Missing keys, a missing file and values out
    // of range fall back to the defaults; afterwards every field is set.
    void Read(const krString& folder);
    // Writes every setting but DebugInfo to folder + "tavo.ini": the text
    // goes to a temporary file first, which replaces the old file only when
    // it was written whole. False (reported, errno kept) when the file was
    // not replaced.
    bool Write(const krString& folder) const;
    // The text Write stores, line feeds as in memory.
    void BuildText(krString& text) const;

    // Settings word of a quality ("HIGH", "MEDIUM", "LOW", "AUTO").
    static const char* QualityName(std::int32_t quality);
    // Quality of a settings word, without regard to case; AUTO for others.
    static std::int32_t ParseQuality(const krString& word);
    // "WxHxD" with width and height 1..9999 and depth 16 or 32, without
    // regard to case; false (outputs untouched) for anything else.
    static bool ParseResolution(const krString& text, std::int32_t& width, std::int32_t& height,
                                std::int32_t& bitsPerPixel);

    std::int32_t m_Width = 800;
    std::int32_t m_Height = 600;
    std::int32_t m_BitsPerPixel = 16;
    std::int32_t m_TextureDepth = 16;
    bool m_bHardwareTnL = false;
    bool m_bHardwareSound = false;
    bool m_bUseSound = true;
    bool m_bUseIntroVideo = true;
    bool m_bDebugInfo = false;
    // The file read held a DebugInfo line: Write leaves it out, so the file
    // changes at the next write even when no setting did.
    bool m_bDebugInfoInFile = false;
    std::int32_t m_GameSpeed = 50;
    krString m_Language;
    std::int32_t m_FXVolume = 50;
    std::int32_t m_MusicVolume = 50;
    std::int32_t m_TextureQuality = gdtQUALITY_AUTO;
    std::int32_t m_LODQuality = gdtQUALITY_AUTO;
};

// One island of the free game.
class gdtIsland {
public:
    krStringW m_DisplayName; // the localised name, or the name widened
    krString m_Name;         // as written in the list: the island's folder
};

class gdtIslandDataBase {
public:
    gdtIslandDataBase() = default;
    ~gdtIslandDataBase();
    gdtIslandDataBase(const gdtIslandDataBase&) = delete;
    gdtIslandDataBase& operator=(const gdtIslandDataBase&) = delete;

    // Replaces the list with the islands of folder + "IslandList.ini": a
    // count, then one name per line ("//" comments and blank lines left
    // out). With lookNamesUp each display name is read from the island's
    // file. A missing list gives an empty list; a count beyond the names
    // present is reported and only the names present are taken.
    void Load(const krString& folder, bool lookNamesUp);
    // The display name from the first field of islandFolder + name + ".lnd",
    // localised when the text controller exists. An island file that does
    // not open leaves the display name as it is.
    void ReadDisplayName(gdtIsland& island, const krString& islandFolder);
    void Clear();

    int GetCount() const { return static_cast<int>(m_Islands.size()); }
    // Null for an index outside the list.
    const gdtIsland* GetIsland(int index) const;

private:
    std::vector<gdtIsland*, krMemSTLAllocator<gdtIsland*>> m_Islands;
};

// Index value meaning "no index".
constexpr std::int32_t gdtNO_INDEX = 999;

// Play modes of the progress record.
constexpr std::int32_t gdtMODE_FREE_GAME = 0;
constexpr std::int32_t gdtMODE_CAMPAIGN = 1;

class gdtPlayerProgress {
public:
    // The three numbers of the save-game header: mode, difficulty, then the
    // campaign index in a campaign, else the island index. False when the
    // stream refused them.
    bool Save(krStream& stream) const;
    // Reads what Save wrote; the index not read becomes gdtNO_INDEX. A
    // stream that ends early is reported and leaves the record unchanged.
    // The version is not used.
    bool Load(krStream& stream, std::int32_t version);

    std::int32_t m_IslandIndex = gdtNO_INDEX;
    std::int32_t m_CampaignIndex = gdtNO_INDEX;
    krString m_SaveName;     // file name of the save game in use, no folder
    krStringW m_DisplayName; // the save game's display name
    std::int32_t m_Mode = gdtMODE_FREE_GAME;
    std::int32_t m_Difficulty = 0;
};

class gdtGameData {
public:
    explicit gdtGameData(const krString& dataFolder);
    ~gdtGameData();
    gdtGameData(const gdtGameData&) = delete;
    gdtGameData& operator=(const gdtGameData&) = delete;

    // Reads the island list of data folder + "design/landscape/".
    void LoadIslands(bool lookNamesUp);

    const krString& GetDataFolder() const { return m_DataFolder; }
    gdtIslandDataBase& GetIslands() { return m_Islands; }
    gdtPlayerProgress& GetProgress() { return m_Progress; }

private:
    krString m_DataFolder;
    gdtIslandDataBase m_Islands;
    gdtPlayerProgress m_Progress;
};
